// File handles, pauses, the module handle and debugger output over POSIX.
#include "platform/layer_internal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static DWORD error_of_errno(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: case ENOTEMPTY: return ERROR_ALREADY_EXISTS;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_HANDLE_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENXIO: return ERROR_CANT_ACCESS_FILE;  // a FIFO without a reader, a socket
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;  // links that go round, or one not to be followed
    default: return ERROR_GEN_FAILURE;
    }
}

// ---- paths -----------------------------------------------------------------------

// Windows takes '\' as the directory separator.
static std::string posix_path(LPCSTR path)
{
    std::string result(path);
    for (char &c : result)
        if (c == '\\')
            c = '/';
    return result;
}

static std::string parent_of(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Windows tells a missing file in an existing folder from a missing folder.
static DWORD missing_error(const std::string &path)
{
    struct stat info;
    if (stat(parent_of(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

static DWORD path_error(int error, const std::string &path)
{
    return error == ENOENT || error == ENOTDIR ? missing_error(path) : error_of_errno(error);
}

// ---- file handles ------------------------------------------------------------------

struct file_record {
    bool used;
    int fd;
    bool can_read;
    bool can_write;
    bool folder;  // opened with backup semantics: only flushed, named and closed
};

static const int max_files = 256;
static file_record files[max_files];

// Handle values are multiples of 4 from 4 up, as Windows gives out.
static HANDLE handle_of(int slot) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(4 * (slot + 1))); }

static file_record *record_of(HANDLE handle)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value % 4 != 0 || value < 4 || value > 4 * static_cast<uintptr_t>(max_files))
        return nullptr;
    file_record *record = &files[value / 4 - 1];
    return record->used ? record : nullptr;
}

static int open_retrying(const char *path, int flags)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// ---- share modes -------------------------------------------------------------------
//
// Windows refuses an open whose access another handle's share mode does not
// allow, or whose share mode does not allow another handle's access, in any
// process. Here each handle marks what it does and what it denies with
// open-file-description locks, one byte of its own (from its process id and
// slot) in a range per kind of mark, far past any data; then it looks for
// the others' marks in the ranges that conflict. The marks go when the handle
// is closed or its process dies, as a Windows handle does.

static const off_t share_marks = static_cast<off_t>(1) << 62;
static const off_t mark_range = static_cast<off_t>(1) << 32;
enum share_mark { mark_reads, mark_writes, mark_denies_read, mark_denies_write, mark_count };

static bool set_mark(int fd, off_t own, int mark, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = share_marks + mark * mark_range + own;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

static void clear_marks(int fd)
{
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = share_marks;
    lock.l_len = mark_count * mark_range;
    fcntl(fd, F_OFD_SETLK, &lock);
}

// Whether another handle holds a mark of the kind: the probe asks for what
// any mark blocks.
static bool marked_elsewhere(int fd, int mark)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = share_marks + mark * mark_range;
    lock.l_len = mark_range;
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

enum share_answer { share_free, share_conflict, share_unsupported };

static share_answer marks_conflict(int fd, off_t own, bool reads, bool writes, DWORD share)
{
    // A descriptor can only take the lock its access allows.
    const short type = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY ? F_WRLCK : F_RDLCK;
    const bool wanted[mark_count] = {reads, writes, !(share & FILE_SHARE_READ), !(share & FILE_SHARE_WRITE)};
    for (int mark = 0; mark < mark_count; mark++)
        if (wanted[mark] && !set_mark(fd, own, mark, type))
            return errno == EAGAIN || errno == EACCES ? share_conflict : share_unsupported;
    // Marks first, then the look: of two opens at once, at least one sees the other.
    const bool conflict = (reads && marked_elsewhere(fd, mark_denies_read)) ||
                          (writes && marked_elsewhere(fd, mark_denies_write)) ||
                          (!(share & FILE_SHARE_READ) && marked_elsewhere(fd, mark_reads)) ||
                          (!(share & FILE_SHARE_WRITE) && marked_elsewhere(fd, mark_writes));
    return conflict ? share_conflict : share_free;
}

// Two opens that meet may each see the other's marks; both step back for a
// moment and try again, so that one of them gets through. A handle that stays
// open is still there after the tries. A file system without locks (some
// network ones) shares everything rather than open nothing.
static bool share_granted(int fd, int slot, bool reads, bool writes, DWORD share)
{
    if (!reads && !writes)
        return true;  // asks for no data: Windows checks no sharing
    const off_t own = static_cast<off_t>(getpid()) * max_files + slot;
    for (int attempt = 0; attempt < 6; attempt++) {
        const share_answer answer = marks_conflict(fd, own, reads, writes, share);
        if (answer != share_conflict) {
            if (answer == share_unsupported)
                clear_marks(fd);
            return true;
        }
        clear_marks(fd);
        timespec wait = {0, (1 + (own + attempt * 7 + time(nullptr)) % 3) * 1000000L};
        nanosleep(&wait, nullptr);
    }
    return false;
}

// ---- opening -----------------------------------------------------------------------

// Only regular files and folders are files to Windows. A FIFO, device or
// socket is refused before it is opened, so that no open waits for a writer
// or wakes a device; ERROR_CANT_ACCESS_FILE is what Windows answers for a
// file system object it cannot open as a file.
static bool special_file(const struct stat &info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

// A folder is a handle only with backup semantics, as on Windows, which asks
// for the right to write it before handing out a handle that may flush it.
// Its share mode is not kept: nothing here opens a folder for its data.
static HANDLE open_folder(const std::string &name, int slot, bool can_read, bool can_write, DWORD disposition,
                          bool follow)
{
    if (disposition != OPEN_EXISTING && disposition != OPEN_ALWAYS) {
        SetLastError(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (can_write && faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = open_retrying(name.c_str(), O_RDONLY | O_DIRECTORY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        SetLastError(path_error(errno, name));
        return INVALID_HANDLE_VALUE;
    }
    files[slot] = file_record{true, fd, can_read, can_write, true};
    SetLastError(disposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle_of(slot);
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags,
                   HANDLE)
{
    if (layer_call_fails(call_CreateFileA)) {
        SetLastError(layer_failure_error(call_CreateFileA, ERROR_ACCESS_DENIED));
        return INVALID_HANDLE_VALUE;
    }
    if (path == nullptr || path[0] == '\0') {
        SetLastError(path == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool can_read = (access & (GENERIC_READ | FILE_READ_DATA)) != 0;
    bool can_write = (access & (GENERIC_WRITE | FILE_WRITE_DATA)) != 0;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !can_write)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int slot = 0;
    while (slot < max_files && files[slot].used)
        slot++;
    if (slot == max_files) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    std::string name = posix_path(path);

    // Windows opens a link itself, not what it names, when asked to; a link
    // cannot be held as a file here, so such an open is refused as a name
    // that does not resolve, and never reaches what the link names.
    const bool follow = !(flags & FILE_FLAG_OPEN_REPARSE_POINT);
    struct stat info;
    if (disposition != CREATE_NEW && (follow ? stat : lstat)(name.c_str(), &info) == 0 && special_file(info) &&
        !S_ISLNK(info.st_mode)) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    if ((flags & FILE_FLAG_BACKUP_SEMANTICS) && (follow ? stat : lstat)(name.c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode))
        return open_folder(name, slot, can_read, can_write, disposition, follow);
    // Without data access only the file's kind is looked at.
    int mode = can_write ? (can_read ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (!can_read && !can_write && disposition == OPEN_EXISTING)
        mode = O_PATH;
    const int extra = O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW);

    int fd = -1;
    bool existed = false;
    switch (disposition) {
    case CREATE_NEW:
        fd = open_retrying(name.c_str(), mode | extra | O_CREAT | O_EXCL);
        break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        fd = open_retrying(name.c_str(), mode | extra);
        existed = true;
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // Open first so the caller can learn whether the file was there.
        for (int attempt = 0; attempt < 8; attempt++) {
            fd = open_retrying(name.c_str(), mode | extra);
            if (fd >= 0 || errno != ENOENT) {
                existed = fd >= 0;
                break;
            }
            fd = open_retrying(name.c_str(), mode | extra | O_CREAT | O_EXCL);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        break;
    }
    if (fd < 0) {
        int error = errno;
        SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : path_error(error, name));
        return INVALID_HANDLE_VALUE;
    }
    // A folder is not a file here, as on Windows; nor is anything that took
    // the place of a file since the look above.
    DWORD refusal = ERROR_SUCCESS;
    if (fstat(fd, &info) != 0)
        refusal = error_of_errno(errno);
    else if (S_ISDIR(info.st_mode))
        refusal = ERROR_ACCESS_DENIED;
    else if (S_ISLNK(info.st_mode))
        refusal = ERROR_CANT_RESOLVE_FILENAME;  // the link itself, held without following it
    else if (special_file(info))
        refusal = ERROR_CANT_ACCESS_FILE;
    else if (!share_granted(fd, slot, can_read, can_write, share))
        refusal = ERROR_SHARING_VIOLATION;
    else if ((disposition == TRUNCATE_EXISTING || (disposition == CREATE_ALWAYS && existed)) &&
             ftruncate(fd, 0) != 0)
        refusal = error_of_errno(errno);
    if (refusal == ERROR_SUCCESS && !(fcntl(fd, F_GETFL) & O_PATH))
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (refusal != ERROR_SUCCESS) {
        close(fd);
        SetLastError(refusal);
        return INVALID_HANDLE_VALUE;
    }
    files[slot] = file_record{true, fd, can_read, can_write, false};
    bool says_existed = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(says_existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle_of(slot);
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high)
{
    if (layer_call_fails(call_GetFileSize)) {
        SetLastError(layer_failure_error(call_GetFileSize, ERROR_GEN_FAILURE));
        return INVALID_FILE_SIZE;
    }
    file_record *record = record_of(file);
    struct stat info;
    if (record == nullptr || fstat(record->fd, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size_high != nullptr)
        *size_high = static_cast<DWORD>(size >> 32);
    // Windows sets the error either way, so that a size whose low part looks
    // like the failure value can be told from one.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

// A file without any write permission is read-only, as MoveFileExA sees it
// too.
static DWORD attributes_of(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

// What the name holds; a link, as Windows marks it, is a reparse point, with
// the attributes of what it names when it names something, and alone when it
// names nothing or goes round.
static bool attributes_at(const std::string &name, DWORD *attributes, int *error)
{
    struct stat own, named;
    if (lstat(name.c_str(), &own) != 0) {
        *error = errno;
        return false;
    }
    if (!S_ISLNK(own.st_mode)) {
        *attributes = attributes_of(own);
        return true;
    }
    *attributes = FILE_ATTRIBUTE_REPARSE_POINT;
    if (stat(name.c_str(), &named) == 0)
        *attributes |= attributes_of(named);
    return true;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    if (layer_call_fails(call_GetFileAttributesA)) {
        SetLastError(layer_failure_error(call_GetFileAttributesA, ERROR_ACCESS_DENIED));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string name = posix_path(path);
    DWORD attributes;
    int error;
    if (!attributes_at(name, &attributes, &error)) {
        SetLastError(path_error(error, name));
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes;
}

DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

// The path of what the handle holds, every link on the way followed: here
// the absolute POSIX path, which the layer's calls take as it is.
DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags)
{
    if (layer_call_fails(call_GetFinalPathNameByHandleA)) {
        SetLastError(layer_failure_error(call_GetFinalPathNameByHandleA, ERROR_GEN_FAILURE));
        return 0;
    }
    file_record *record = record_of(file);
    if (record == nullptr || flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS) || (path == nullptr && size != 0)) {
        SetLastError(record == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    char link[64], name[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", record->fd);
    const ssize_t length = readlink(link, name, sizeof name);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof name)) {
        SetLastError(length < 0 ? error_of_errno(errno) : ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    // Too small a buffer is answered with the size it needs, its NUL counted.
    if (static_cast<DWORD>(length) >= size)
        return static_cast<DWORD>(length) + 1;
    memcpy(path, name, static_cast<size_t>(length));
    path[length] = '\0';
    return static_cast<DWORD>(length);
}

// ---- folder searches -----------------------------------------------------------------

struct search_record {
    bool used;
    DIR *folder;
    std::string path;     // the folder, to look each name up in
    std::string pattern;  // the last part of the name searched for
};

static const int max_searches = 16;
static search_record searches[max_searches];
static const uintptr_t search_handle_base = 0x10000;

static search_record *search_of(HANDLE handle)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value % 4 != 0 || value < search_handle_base || value >= search_handle_base + 4 * max_searches)
        return nullptr;
    search_record *record = &searches[(value - search_handle_base) / 4];
    return record->used ? record : nullptr;
}

// '*' any run of characters, '?' any one, letters in either case, as Windows
// matches names.
static bool name_matches(const char *pattern, const char *name)
{
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return name_matches(pattern + 1, name) || (*name != '\0' && name_matches(pattern, name + 1));
    if (*name == '\0')
        return false;
    if (*pattern != '?' && strncasecmp(pattern, name, 1) != 0)
        return false;
    return name_matches(pattern + 1, name + 1);
}

static bool next_match(search_record *search, LPWIN32_FIND_DATAA found)
{
    while (dirent *entry = readdir(search->folder)) {
        if (!name_matches(search->pattern.c_str(), entry->d_name))
            continue;
        size_t length = strlen(entry->d_name);
        if (length >= sizeof found->cFileName)
            continue;
        const std::string path = search->path + "/" + entry->d_name;
        DWORD attributes;
        int error;
        if (!attributes_at(path, &attributes, &error))
            continue;  // gone since the folder was read
        struct stat info;
        if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0)
            continue;
        *found = WIN32_FIND_DATAA{};
        found->dwFileAttributes = attributes;
        uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
        found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        found->nFileSizeLow = static_cast<DWORD>(size);
        memcpy(found->cFileName, entry->d_name, length + 1);
        return true;
    }
    return false;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found)
{
    if (layer_call_fails(call_FindFirstFileA)) {
        SetLastError(layer_failure_error(call_FindFirstFileA, ERROR_ACCESS_DENIED));
        return INVALID_HANDLE_VALUE;
    }
    if (pattern == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string name = posix_path(pattern);
    size_t slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    int slot = 0;
    while (slot < max_searches && searches[slot].used)
        slot++;
    if (slot == max_searches) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    DIR *dir = last.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr) {
        SetLastError(last.empty() ? ERROR_FILE_NOT_FOUND : errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                            : path_error(errno, folder + "/x"));
        return INVALID_HANDLE_VALUE;
    }
    searches[slot] = search_record{true, dir, folder, last};
    if (!next_match(&searches[slot], found)) {
        closedir(dir);
        searches[slot] = search_record{};
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(search_handle_base + 4 * static_cast<uintptr_t>(slot));
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA found)
{
    if (layer_call_fails(call_FindNextFileA)) {
        SetLastError(layer_failure_error(call_FindNextFileA, ERROR_GEN_FAILURE));
        return FALSE;
    }
    search_record *search = search_of(handle);
    if (search == nullptr || found == nullptr) {
        SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!next_match(search, found)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    const bool fails = layer_call_fails(call_FindClose);
    search_record *search = search_of(handle);
    if (search == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    closedir(search->folder);
    *search = search_record{};
    if (fails) {
        SetLastError(layer_failure_error(call_FindClose, ERROR_INVALID_HANDLE));
        return FALSE;
    }
    return TRUE;
}

// What a read, a write and a flush check first, in this order: a failure a
// test asked for (failing as the real call would), the handle, the
// arguments, and the access the call needs. Null, with the last error set,
// when the call must fail.
static file_record *file_for_call(HANDLE file, layer_call call, DWORD fault, bool arguments_fit, bool writes)
{
    if (layer_call_fails(call)) {
        SetLastError(layer_failure_error(call, fault));
        return nullptr;
    }
    file_record *record = record_of(file);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!arguments_fit) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(writes ? record->can_write : record->can_read)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // A folder's handle has no data to read or write.
    if (record->folder && call != call_FlushFileBuffers) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    return record;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read_count, LPOVERLAPPED overlapped)
{
    if (read_count != nullptr)
        *read_count = 0;
    const bool arguments_fit = read_count != nullptr && overlapped == nullptr && (buffer != nullptr || to_read == 0);
    file_record *record = file_for_call(file, call_ReadFile, ERROR_READ_FAULT, arguments_fit, false);
    if (record == nullptr)
        return FALSE;
    // A file read gives everything asked for unless the file ends first.
    DWORD done = 0;
    while (done < to_read) {
        ssize_t n = read(record->fd, static_cast<char *>(buffer) + done, to_read - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *read_count = done;
            SetLastError(errno == EIO ? ERROR_READ_FAULT : error_of_errno(errno));
            return FALSE;
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    *read_count = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written != nullptr)
        *written = 0;
    const bool arguments_fit = written != nullptr && overlapped == nullptr && (buffer != nullptr || to_write == 0);
    file_record *record = file_for_call(file, call_WriteFile, ERROR_WRITE_FAULT, arguments_fit, true);
    if (record == nullptr)
        return FALSE;
    DWORD limit = layer_write_limit();
    if (limit != 0 && to_write > limit)
        to_write = limit;
    DWORD done = 0;
    while (done < to_write) {
        ssize_t n = write(record->fd, static_cast<const char *>(buffer) + done, to_write - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *written = done;
            SetLastError(errno == EIO ? ERROR_WRITE_FAULT : error_of_errno(errno));
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    *written = done;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    file_record *record = file_for_call(file, call_FlushFileBuffers, ERROR_WRITE_FAULT, true, true);
    if (record == nullptr)
        return FALSE;
    int result;
    do
        result = fsync(record->fd);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // A file system that cannot flush (a folder, on some) is told from
        // one that failed to.
        SetLastError(errno == EIO                      ? ERROR_WRITE_FAULT
                     : errno == EINVAL || errno == EROFS ? ERROR_INVALID_FUNCTION
                                                         : error_of_errno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    const bool fails = layer_call_fails(call_CloseHandle);
    file_record *record = record_of(object);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Linux frees the descriptor even when close reports an error, so no retry.
    int result = close(record->fd);
    int error = errno;
    *record = file_record{};
    if (fails) {
        SetLastError(layer_failure_error(call_CloseHandle, ERROR_WRITE_FAULT));
        return FALSE;
    }
    if (result != 0 && error != EINTR) {
        SetLastError(error == EIO ? ERROR_WRITE_FAULT : error_of_errno(error));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    // As when another process has the file open without sharing its deletion.
    if (layer_call_fails(call_DeleteFileA)) {
        SetLastError(layer_failure_error(call_DeleteFileA, ERROR_SHARING_VIOLATION));
        return FALSE;
    }
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = posix_path(path);
    if (unlink(name.c_str()) != 0) {
        SetLastError(path_error(errno, name));
        return FALSE;
    }
    return TRUE;
}

// A file without any write permission is what Windows calls read-only.
static bool read_only(const struct stat &info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags)
{
    // As when another process holds the old file open.
    if (layer_call_fails(call_MoveFileExA)) {
        SetLastError(layer_failure_error(call_MoveFileExA, ERROR_SHARING_VIOLATION));
        return FALSE;
    }
    if (existing == nullptr || replacement == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from = posix_path(existing);
    std::string to = posix_path(replacement);
    struct stat info;
    if (lstat(from.c_str(), &info) != 0) {
        SetLastError(path_error(errno, from));
        return FALSE;
    }
    struct stat old;
    bool replacing = lstat(to.c_str(), &old) == 0;
    // Without the replace flag an existing target stays as it is.
    if (replacing && !(flags & MOVEFILE_REPLACE_EXISTING)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // A link at the new name is replaced itself, as Windows replaces it: what
    // it names is left alone.
    if (replacing) {
        if (S_ISDIR(old.st_mode) || read_only(old)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // The new file takes the place of the old one with its permissions.
        if (S_ISREG(old.st_mode) && S_ISREG(info.st_mode) && (info.st_mode & 07777) != (old.st_mode & 07777) &&
            chmod(from.c_str(), old.st_mode & 07777) != 0) {
            SetLastError(path_error(errno, from));
            return FALSE;
        }
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        int error = errno;
        if (replacing && S_ISREG(info.st_mode))
            chmod(from.c_str(), info.st_mode & 07777);
        SetLastError(error == EXDEV ? ERROR_NOT_SAME_DEVICE : path_error(error, to));
        return FALSE;
    }
    // Done once renamed. MOVEFILE_WRITE_THROUGH makes Windows flush a move
    // that it makes as a copy; here none is, so a caller that needs the
    // rename to last flushes the folder (FlushFileBuffers on its handle).
    return TRUE;
}

// ---- time and the module ---------------------------------------------------------------

void Sleep(DWORD milliseconds)
{
    if (layer_sleep_recorded(milliseconds))
        return;
    timespec wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

static int module_token;

HMODULE GetModuleHandleA(LPCSTR module_name)
{
    if (module_name != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&module_token);
}

// Windows hands the text to a debugger when one is attached and drops it
// otherwise; no debugger listens here.
void OutputDebugStringA(LPCSTR) {}
