#include "world/map_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "world/voxel_map.h"

const char *map_file_reason = "";
static void (*map_progress_screen)(const map_stage &stage);

void report_map_stages_to(void (*screen)(const map_stage &stage))
{
    map_progress_screen = screen;
}

void map_file_name(char *name, size_t size, int number)
{
    snprintf(name, size, ".\\map\\%d.map", number);
}

// WriteFile may take fewer bytes than asked; a call that takes none is a
// failure, or the loop would never end.
bool write_all(HANDLE file, const unsigned char *data, DWORD length)
{
    while (length > 0) {
        DWORD writelength = 0;
        if (!WriteFile(file, data, length, &writelength, nullptr) || writelength == 0 || writelength > length)
            return false;
        data += writelength;
        length -= writelength;
    }
    return true;
}

namespace {

constexpr DWORD chunk_bytes = map_chunk_bytes;
constexpr DWORD progress_pause_ms = 1000;

// The stage the transfer under way has begun: 0 before the first.
int stage_number;

char filename[256];
char temp_filename[256];

// Both sections, so that a load can check the whole file before it touches
// a cell. Allocated at the first load and kept, like every other buffer.
unsigned char *load_staging;

// The last cell of each map is not stored: a section is one byte short.
DWORD section_bytes() { return static_cast<DWORD>(map_cells - 1); }

DWORD chunk_length(DWORD position)
{
    const DWORD total = static_cast<DWORD>(map_cells);
    return position + chunk_bytes < total ? chunk_bytes : total - position - 1;
}

void show_progress(const char *stage)
{
    ++stage_number;
    if (map_progress_screen)
        map_progress_screen(map_stage{stage, stage_number, false});
}

enum read_result { read_complete, read_short, read_failed };

read_result read_all(HANDLE file, unsigned char *data, DWORD length)
{
    while (length > 0) {
        DWORD readlength = 0;
        if (!ReadFile(file, data, length, &readlength, nullptr) || readlength > length)
            return read_failed;
        if (readlength == 0)
            return read_short;  // end of file
        data += readlength;
        length -= readlength;
    }
    return read_complete;
}

bool give_up(const char *reason)
{
    map_file_reason = reason;
    if (map_progress_screen)
        map_progress_screen(map_stage{reason, stage_number, true});
    Sleep(progress_pause_ms);
    return false;
}

// ---- saving ------------------------------------------------------------------

char lock_filename[256];
char reason_text[64];
HANDLE save_lock = INVALID_HANDLE_VALUE;
unsigned temp_counter;

// Held for the whole save, with no sharing: a second save of the same number,
// in this process or another, cannot open it. The file itself stays; a
// handle's hold on it goes when the save ends or its process dies.
void lock_name(char *name, size_t size, int number)
{
    snprintf(name, size, ".\\map\\%d.map.lock", number);
}

void unlock_save()
{
    if (save_lock != INVALID_HANDLE_VALUE)
        CloseHandle(save_lock);
    save_lock = INVALID_HANDLE_VALUE;
}

bool give_up_save(HANDLE file, const char *reason)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (temp_filename[0] != '\0')
        DeleteFileA(temp_filename);
    unlock_save();
    return give_up(reason);
}

bool disk_full(DWORD error) { return error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL; }

// Nobody else has the file open: a share mode of 0 would be refused.
bool unused_file(const char *name)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// A temporary file of a save: "<n>.map.<process>-<count>.tmp", or the older
// "<n>.map.tmp". Its map number, or false for any other name.
bool temp_file_number(const char *name, int *number)
{
    char *end = nullptr;
    const long value = strtol(name, &end, 10);
    if (end == name || strncmp(end, ".map.", 5) != 0 || value < -1000000000L || value > 1000000000L)
        return false;
    const char *rest = end + 5;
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

// Temporary files of saves that died are removed: those of this number
// (whose lock this save holds), and those of another number whose lock
// nobody holds. A file still open anywhere is left alone either way.
void remove_leftovers(int number)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(".\\map\\*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        int owner = 0;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !temp_file_number(found.cFileName, &owner))
            continue;
        HANDLE owner_lock = INVALID_HANDLE_VALUE;
        if (owner != number) {
            char name[256];
            lock_name(name, sizeof name, owner);
            owner_lock = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (owner_lock == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
                continue;  // that number's save is under way, or its lock cannot be told
        }
        char path[300];
        snprintf(path, sizeof path, ".\\map\\%s", found.cFileName);
        if (unused_file(path))
            DeleteFileA(path);
        if (owner_lock != INVALID_HANDLE_VALUE)
            CloseHandle(owner_lock);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// All that can be told before writing: the folder, another save, the file
// in the way. Null when the save may go ahead; *had_old says whether a map
// file is there to keep.
const char *check_before_saving(int number, bool *had_old)
{
    *had_old = false;
    const DWORD folder = GetFileAttributesA(".\\map");
    if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY))
        return "No map folder, none saved";

    lock_name(lock_filename, sizeof lock_filename, number);
    save_lock = CreateFileA(lock_filename, GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (save_lock == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            snprintf(reason_text, sizeof reason_text, "Another save of map %d is under way", number);
            return reason_text;
        }
        if (error == ERROR_ACCESS_DENIED)
            return "Map folder not writable, none saved";
        if (disk_full(error))
            return "Disk full, none saved";
        return "Cannot create map file, none saved";
    }

    const DWORD target = GetFileAttributesA(filename);
    if (target == INVALID_FILE_ATTRIBUTES)
        return nullptr;  // a first save
    if (target & FILE_ATTRIBUTE_DIRECTORY)
        return "Map file is a folder, none saved";
    if (target & FILE_ATTRIBUTE_READONLY)
        return "Map file is read-only, old one kept";
    HANDLE probe = CreateFileA(filename, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_CANT_ACCESS_FILE)
        return "Not a regular file, none saved";
    if (probe != INVALID_HANDLE_VALUE)
        CloseHandle(probe);
    *had_old = true;
    return nullptr;
}

// A name no other save can choose: this process's id and a count.
HANDLE create_temp_file(int number)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        snprintf(temp_filename, sizeof temp_filename, ".\\map\\%d.map.%lu-%u.tmp", number,
                 static_cast<unsigned long>(GetCurrentProcessId()), temp_counter++);
        file = CreateFileA(temp_filename, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return file;
}

}  // namespace

bool save_map(int number)
{
    map_file_name(filename, sizeof filename, number);
    temp_filename[0] = '\0';
    stage_number = 0;

    bool had_old = false;
    if (const char *refusal = check_before_saving(number, &had_old))
        return give_up_save(INVALID_HANDLE_VALUE, refusal);
    remove_leftovers(number);

    const char *const write_failed = had_old ? "Write failed, old map kept" : "Write failed, none saved";
    const char *const full = had_old ? "Disk full, old map kept" : "Disk full, none saved";

    // The new map goes beside the old one and replaces it only when whole.
    HANDLE file = create_temp_file(number);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        temp_filename[0] = '\0';  // not ours to remove
        if (disk_full(error))
            return give_up_save(file, full);
        if (error == ERROR_ACCESS_DENIED)
            return give_up_save(file, "Map folder not writable, none saved");
        return give_up_save(file, "Cannot create map file, none saved");
    }

    const unsigned char *const sections[2] = {dungeon_map, flag_map};
    const char *const messages[2] = {"Saving dungeon maps", "Saving flag maps"};
    for (int section = 0; section < 2; ++section) {
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += chunk_bytes) {
            show_progress(messages[section]);
            if (!write_all(file, sections[section] + position, chunk_length(position)))
                return give_up_save(file, disk_full(GetLastError()) ? full : write_failed);
            Sleep(progress_pause_ms);
        }
    }

    show_progress("Saving variables");
    if (!FlushFileBuffers(file))
        return give_up_save(file, disk_full(GetLastError()) ? full : write_failed);
    const bool closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed)
        return give_up_save(file, disk_full(GetLastError()) ? full : write_failed);
    if (!MoveFileExA(temp_filename, filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Windows refuses to replace a read-only file, and to move a file
        // onto another disk without copying it.
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return give_up_save(file, had_old ? "Map file is read-only, old one kept"
                                              : "Cannot create map file, none saved");
        if (error == ERROR_NOT_SAME_DEVICE)
            return give_up_save(file, had_old ? "Map on another disk, old one kept"
                                              : "Map on another disk, none saved");
        return give_up_save(file, had_old ? "Cannot replace map, old one kept" : "Cannot create map file, none saved");
    }
    temp_filename[0] = '\0';
    unlock_save();
    Sleep(progress_pause_ms);
    map_file_reason = "";
    return true;
}

// ---- loading -----------------------------------------------------------------

namespace {

const char *open_failure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "No such map file, nothing loaded";
    case ERROR_PATH_NOT_FOUND: return "No map folder, nothing loaded";
    case ERROR_CANT_ACCESS_FILE: return "Not a regular file, nothing loaded";
    case ERROR_SHARING_VIOLATION: return "Map file in use, nothing loaded";
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesA(filename);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return "Map file is a folder, nothing loaded";
        return "Access denied, nothing loaded";
    }
    default: return "Cannot open map file, nothing loaded";
    }
}

// Every stored cell of both maps is 0 or 1.
bool only_cells(const unsigned char *data, size_t length)
{
    unsigned char seen = 0;
    for (size_t i = 0; i < length; ++i)
        seen |= data[i];
    return (seen & 0xfe) == 0;
}

}  // namespace

bool load_map(int number)
{
    map_file_name(filename, sizeof filename, number);
    stage_number = 0;

    HANDLE file = CreateFileA(filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return give_up(open_failure(GetLastError()));

    // Only what a save writes is a map: its length is known before the first screen.
    DWORD size_high = 0;
    const DWORD size_low = GetFileSize(file, &size_high);
    if (size_low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        CloseHandle(file);
        return give_up("Map file unreadable, nothing loaded");
    }
    const unsigned long long size = static_cast<unsigned long long>(size_high) << 32 | size_low;
    const unsigned long long whole = 2ull * section_bytes();
    if (size != whole) {
        CloseHandle(file);
        return give_up(size < whole ? "Map file too short, nothing loaded" : "Map file too long, nothing loaded");
    }

    if (!load_staging)
        load_staging = new unsigned char[2 * static_cast<size_t>(section_bytes())];

    const char *const messages[2] = {"Loading dungeon maps", "Loading flag maps"};
    for (int section = 0; section < 2; ++section) {
        unsigned char *const staged = load_staging + section * static_cast<size_t>(section_bytes());
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += chunk_bytes) {
            show_progress(messages[section]);
            const read_result result = read_all(file, staged + position, chunk_length(position));
            if (result != read_complete) {
                CloseHandle(file);
                return give_up(result == read_short ? "Map file too short, nothing loaded"
                                                    : "Map file unreadable, nothing loaded");
            }
            if (!only_cells(staged + position, chunk_length(position))) {
                CloseHandle(file);
                return give_up("Not a map file, nothing loaded");
            }
            Sleep(progress_pause_ms);
        }
    }
    CloseHandle(file);

    // Both sections are in and hold only cells: only now do the maps change.
    show_progress("Loading variables");
    memcpy(dungeon_map, load_staging, section_bytes());
    memcpy(flag_map, load_staging + section_bytes(), section_bytes());
    Sleep(progress_pause_ms);
    map_file_reason = "";
    return true;
}
