#include "world/map_files.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "world/voxel_map.h"

const char *map_file_reason = "";
static void (*map_progress_screen)(const char *stage);

void report_map_stages_to(void (*screen)(const char *stage))
{
    map_progress_screen = screen;
}

namespace {

constexpr DWORD chunk_bytes = 1000000;
constexpr DWORD progress_pause_ms = 1000;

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
    if (map_progress_screen)
        map_progress_screen(stage);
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
    show_progress(reason);
    Sleep(progress_pause_ms);
    return false;
}

bool give_up_save(HANDLE file, const char *reason)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    DeleteFileA(temp_filename);
    return give_up(reason);
}

}  // namespace

bool save_map(int number)
{
    snprintf(filename, sizeof filename, ".\\map\\%d.map", number);
    snprintf(temp_filename, sizeof temp_filename, ".\\map\\%d.map.tmp", number);

    // The new map goes beside the old one and replaces it only when whole.
    HANDLE file = CreateFileA(temp_filename, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return give_up("Cannot create map file, none saved");

    const unsigned char *const sections[2] = {dungeon_map, flag_map};
    const char *const messages[2] = {"Saving dungeon maps", "Saving flag maps"};
    for (int section = 0; section < 2; ++section) {
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += chunk_bytes) {
            show_progress(messages[section]);
            if (!write_all(file, sections[section] + position, chunk_length(position)))
                return give_up_save(file, "Write failed, old map kept");
            Sleep(progress_pause_ms);
        }
    }

    show_progress("Saving variables");
    if (!FlushFileBuffers(file))
        return give_up_save(file, "Write failed, old map kept");
    const bool closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed)
        return give_up_save(file, "Write failed, old map kept");
    if (!MoveFileExA(temp_filename, filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Windows refuses to replace a read-only file, and to move a file
        // onto another disk without copying it.
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return give_up_save(file, "Map file is read-only, old one kept");
        if (error == ERROR_NOT_SAME_DEVICE)
            return give_up_save(file, "Map file is on another disk, old one kept");
        return give_up_save(file, "Cannot replace map, old one kept");
    }
    Sleep(progress_pause_ms);
    map_file_reason = "";
    return true;
}

bool load_map(int number)
{
    snprintf(filename, sizeof filename, ".\\map\\%d.map", number);

    HANDLE file = CreateFileA(filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return give_up("No such map file, nothing loaded");
        return give_up("Cannot open map file, nothing loaded");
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
            Sleep(progress_pause_ms);
        }
    }
    CloseHandle(file);

    // Both sections are in: only now do the maps change.
    show_progress("Loading variables");
    memcpy(dungeon_map, load_staging, section_bytes());
    memcpy(flag_map, load_staging + section_bytes(), section_bytes());
    Sleep(progress_pause_ms);
    map_file_reason = "";
    return true;
}
