// load_map: the map file looked at before its first stage, read into the
// spare maps and every byte checked before they take the place of the maps
// in play, then its companion.
#include <cstdio>

#include "platform/platform.h"
#include "world/map_check.h"
#include "world/map_companion.h"
#include "world/map_files.h"
#include "world/map_io.h"
#include "world/map_lock.h"
#include "world/map_names.h"
#include "world/map_stages.h"
#include "world/voxel_map.h"

namespace {

char filename[256];

// The spares, made where there are none; a spare that is a map in play
// (or the other spare) would have the load write into what the player has.
bool have_spare_maps()
{
    if (!spare_dungeon_map || spare_dungeon_map == dungeon_map || spare_dungeon_map == flag_map)
        spare_dungeon_map = new_map();
    if (!spare_flag_map || spare_flag_map == dungeon_map || spare_flag_map == flag_map ||
        spare_flag_map == spare_dungeon_map)
        spare_flag_map = new_map();
    return spare_dungeon_map && spare_flag_map;
}

// The spares in play, each keeping the last cell, which no file stores.
void swap_in_spare_maps()
{
    spare_dungeon_map[map_cells - 1] = dungeon_map[map_cells - 1];
    spare_flag_map[map_cells - 1] = flag_map[map_cells - 1];
    unsigned char *const dungeon = dungeon_map, *const flags = flag_map;
    dungeon_map = spare_dungeon_map;
    flag_map = spare_flag_map;
    spare_dungeon_map = dungeon;
    spare_flag_map = flags;
}

const char *open_failure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "No such map file, nothing loaded";
    case ERROR_PATH_NOT_FOUND: return "No map folder, nothing loaded";
    case ERROR_CANT_ACCESS_FILE: return "Not a regular file, nothing loaded";
    case ERROR_CANT_RESOLVE_FILENAME: return "Map file is a broken link, nothing loaded";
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

map_result give_up_load(HANDLE file, const char *reason)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    unlock_map();
    return give_up(reason);
}

}  // namespace

map_result load_map(int number)
{
    map_file_name(filename, sizeof filename, number);
    begin_stages();

    if (const char *refusal = lock_for_loading(number, GetFileAttributesA(filename) != INVALID_FILE_ATTRIBUTES))
        return give_up_load(INVALID_HANDLE_VALUE, refusal);
    HANDLE file = CreateFileA(filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return give_up_load(file, open_failure(GetLastError()));

    // Only what a save writes is a map: its length is known before the first screen.
    DWORD size_high = 0;
    const DWORD size_low = GetFileSize(file, &size_high);
    if (size_low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return give_up_load(file, "Map file unreadable, nothing loaded");
    const unsigned long long size = static_cast<unsigned long long>(size_high) << 32 | size_low;
    const unsigned long long whole = 2ull * map_section_bytes;
    if (size != whole)
        return give_up_load(file,
                            size < whole ? "Map file too short, nothing loaded" : "Map file too long, nothing loaded");

    if (!have_spare_maps())
        return give_up_load(file, "Not enough memory, nothing loaded");

    // Each chunk is read straight into its place in a spare and looked at
    // as it comes in, while its bytes are still in the processor's cache;
    // a section's check is taken once all its chunks are in, eight chains
    // side by side. The maps in play change only once every chunk is in.
    const char *const messages[2] = {"Loading dungeon maps", "Loading flag maps"};
    unsigned char *const spares[2] = {spare_dungeon_map, spare_flag_map};
    uint64_t check = 0;
    for (int section = 0; section < 2; ++section) {
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += map_chunk_bytes) {
            show_stage(messages[section]);
            unsigned char *const chunk = spares[section] + position;
            const read_result result = read_all(file, chunk, map_chunk_length(position));
            if (result != read_complete)
                return give_up_load(file, result == read_short ? "Map file too short, nothing loaded"
                                                               : "Map file unreadable, nothing loaded");
            if (!only_cells(chunk, map_chunk_length(position)))
                return give_up_load(file, "Not a map file, nothing loaded");
            pause_after_stage();
        }
        add_to_map_check(&check, spares[section]);
    }
    CloseHandle(file);

    show_stage("Loading variables");
    swap_in_spare_maps();
    map_result result = {map_done, "", false, ""};
    if (kept_companion()) {
        const companion_take taken = read_companion(number, check);
        result.companion_kept = taken.taken;
        result.companion_reason = taken.reason ? taken.reason : "";
    }
    unlock_map();
    pause_after_stage();
    return result;
}
