// A slow disk, and if asked a full one, under one folder of a program that
// tests start with this library preloaded (LD_PRELOAD): each read, write
// and flush of a regular file in that folder waits first, as a slow disk
// keeps a program waiting, so that a test has the time to type during a
// save or a load. The program itself is the same program.
//
//   UDA_SLOW_DISK_FOLDER      the folder, e.g. "map" (relative to the working
//                             folder the program starts in)
//   UDA_SLOW_DISK_MS          the wait before each read(), write(), fsync()
//                             and fdatasync() there, in milliseconds
//   UDA_SLOW_DISK_FULL_AFTER  bytes the folder takes in all; a write past
//                             them fails with ENOSPC, as on a full disk
//   UDA_SLOW_DISK_FOLDER_FLUSH_FAILS
//                             when set, a flush of the folder itself fails
//                             with EIO, as a disk that did not confirm the
//                             renames into it
//
// Fortified headers define read() inline; this file must define the real one.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

char folder[PATH_MAX];  // its real path, "" when the library does nothing
size_t folder_length;
long wait_ms;
long long full_after = -1;  // -1: never full
bool folder_flush_fails;
std::atomic<long long> bytes_taken;

using read_call = ssize_t (*)(int, void *, size_t);
using write_call = ssize_t (*)(int, const void *, size_t);
using flush_call = int (*)(int);

template <typename F>
F next_definition(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void read_environment()
{
    const char *name = getenv("UDA_SLOW_DISK_FOLDER");
    if (!name || !realpath(name, folder)) {
        folder[0] = '\0';
        return;
    }
    folder_length = strlen(folder);
    if (const char *ms = getenv("UDA_SLOW_DISK_MS"))
        wait_ms = atol(ms);
    if (const char *bytes = getenv("UDA_SLOW_DISK_FULL_AFTER"))
        full_after = atoll(bytes);
    folder_flush_fails = getenv("UDA_SLOW_DISK_FOLDER_FLUSH_FAILS") != nullptr;
}

// The path a descriptor has now, looked up each time, as files come and go
// under their names; false without a folder to watch.
bool path_now(int fd, mode_t kind, char (&path)[PATH_MAX])
{
    struct stat info;
    if (folder[0] == '\0' || fstat(fd, &info) != 0 || (info.st_mode & S_IFMT) != kind)
        return false;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return true;
}

// A regular file whose path lies in the folder.
bool in_folder(int fd)
{
    char path[PATH_MAX];
    return path_now(fd, S_IFREG, path) && strlen(path) > folder_length &&
           strncmp(path, folder, folder_length) == 0 && path[folder_length] == '/';
}

// The folder itself, opened to be flushed.
bool the_folder(int fd)
{
    char path[PATH_MAX];
    return path_now(fd, S_IFDIR, path) && strcmp(path, folder) == 0;
}

void wait_a_while()
{
    if (wait_ms <= 0)
        return;
    timespec wait = {wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    static const read_call real = next_definition<read_call>("read");
    if (in_folder(fd))
        wait_a_while();
    return real(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    static const write_call real = next_definition<write_call>("write");
    if (!in_folder(fd))
        return real(fd, buffer, count);
    wait_a_while();
    if (full_after >= 0 && count > 0) {
        // What is left of the disk is taken, and then nothing more.
        const long long left = full_after - bytes_taken.load();
        if (left <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<long long>(count) > left)
            count = static_cast<size_t>(left);
    }
    const ssize_t written = real(fd, buffer, count);
    if (written > 0)
        bytes_taken += written;
    return written;
}

extern "C" int fsync(int fd)
{
    static const flush_call real = next_definition<flush_call>("fsync");
    if (folder_flush_fails && the_folder(fd)) {
        errno = EIO;
        return -1;
    }
    if (in_folder(fd))
        wait_a_while();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const flush_call real = next_definition<flush_call>("fdatasync");
    if (folder_flush_fails && the_folder(fd)) {
        errno = EIO;
        return -1;
    }
    if (in_folder(fd))
        wait_a_while();
    return real(fd);
}
