#include "world/map_lock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "world/map_io.h"
#include "world/map_names.h"
#include "world/map_stages.h"

namespace {

HANDLE map_lock = INVALID_HANDLE_VALUE;
char lock_filename[256];
char under_way[64];

void name_lock(int number) { map_file_name(lock_filename, sizeof lock_filename, number, "map.lock"); }

// Whether a load holds a lock that a save could not take: a load lets a
// reader in but keeps a writer out; a save keeps both out.
bool load_holds(const char *name)
{
    HANDLE reader = open_unfollowed(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (reader == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(reader);
    HANDLE writer = open_unfollowed(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
        return false;  // nobody holds it now
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

const char *say_under_way(const char *how, int number)
{
    snprintf(under_way, sizeof under_way, how, number);
    return under_way;
}

}  // namespace

const char *lock_for_saving(int number, bool had_old)
{
    name_lock(number);
    const DWORD attributes = GetFileAttributesA(lock_filename);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return save_reason("Lock file is a link", had_old);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return save_reason("Lock file is a folder", had_old);
    }
    map_lock = open_unfollowed(lock_filename, GENERIC_READ, 0, OPEN_ALWAYS);
    if (map_lock != INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
        return say_under_way(load_holds(lock_filename) ? "A load of map %d is under way"
                                                       : "Another save of map %d is under way",
                             number);
    if (error == ERROR_CANT_ACCESS_FILE)
        return save_reason("Lock file is not a file", had_old);
    if (error == ERROR_CANT_RESOLVE_FILENAME)
        return save_reason("Lock file is a link", had_old);
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD now = GetFileAttributesA(lock_filename);
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY))
            return save_reason("Lock file is a folder", had_old);
        return save_reason("Map folder not writable", had_old);
    }
    if (disk_full(error))
        return save_reason("Disk full", had_old);
    return save_reason("Cannot create lock file", had_old);
}

// A save of the number under way keeps the load out. Where the lock cannot
// be made or held for a reason that keeps every save out as well (a folder
// that cannot be written, a folder, a link or no file at the lock's name),
// the load goes on without it.
const char *lock_for_loading(int number, bool map_there)
{
    name_lock(number);
    // No map, no lock file made for it: the open of the map will say so.
    map_lock = open_unfollowed(lock_filename, GENERIC_READ, FILE_SHARE_READ, map_there ? OPEN_ALWAYS : OPEN_EXISTING);
    if (map_lock != INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
        return say_under_way("A save of map %d is under way", number);
    if (!map_there || error == ERROR_ACCESS_DENIED || error == ERROR_CANT_ACCESS_FILE ||
        error == ERROR_CANT_RESOLVE_FILENAME || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return nullptr;
    return disk_full(error) ? "Disk full, nothing loaded" : "Cannot create lock file, nothing loaded";
}

void unlock_map()
{
    if (map_lock != INVALID_HANDLE_VALUE)
        CloseHandle(map_lock);
    map_lock = INVALID_HANDLE_VALUE;
}

namespace {

// Nobody else has the file open: a share mode of 0 would be refused.
bool unused_file(const char *name)
{
    HANDLE file = open_unfollowed(name, GENERIC_READ, 0, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Past a map number, a kind of file of a save: "map", or a companion's
// extension, lower-case letters.
const char *past_kind(const char *name)
{
    const char *p = name;
    while (*p >= 'a' && *p <= 'z')
        ++p;
    return p != name && *p == '.' ? p + 1 : nullptr;
}

// A temporary file of a save: "<n>.<kind>.<process>-<count>.tmp", or the
// older "<n>.<kind>.tmp", whether or not this program keeps that kind. Its
// map number, or false for any other name.
bool temp_file_number(const char *name, int *number)
{
    char *end = nullptr;
    const long value = strtol(name, &end, 10);
    if (end == name || *end != '.' || value < -1000000000L || value > 1000000000L)
        return false;
    const char *rest = past_kind(end + 1);
    if (!rest)
        return false;
    if (strcmp(rest, "tmp") != 0) {
        const char *p = rest;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p == rest || *p++ != '-')
            return false;
        const char *count = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p == count || strcmp(p, ".tmp") != 0)
            return false;
    }
    *number = static_cast<int>(value);
    return true;
}

}  // namespace

void remove_leftovers(int number)
{
    char pattern[64];
    map_folder_name(pattern, sizeof pattern, "*.tmp");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        int owner = 0;
        if (!temp_file_number(found.cFileName, &owner))
            continue;
        char path[300];
        map_folder_name(path, sizeof path, found.cFileName);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            DeleteFileA(path);
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        HANDLE owner_lock = INVALID_HANDLE_VALUE;
        if (owner != number) {
            char name[256];
            map_file_name(name, sizeof name, owner, "map.lock");
            owner_lock = open_unfollowed(name, GENERIC_READ, 0, OPEN_EXISTING);
            if (owner_lock == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
                continue;  // that number's save or load is under way, or its lock cannot be told
        }
        if (unused_file(path))
            DeleteFileA(path);
        if (owner_lock != INVALID_HANDLE_VALUE)
            CloseHandle(owner_lock);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
