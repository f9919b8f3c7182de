#pragma once
// Numbered map files holding both maps, moved in chunks, each stage reported
// to a screen that the caller chooses.
#include <cstddef>

#include "platform/platform.h"
#include "world/voxel_map.h"

// Both return true on success. A failed save leaves the map file already on
// disk as it was; a failed load changes no cell. Either way the stage screen
// is handed the reason, which also stays here ("" after a success). A save holds
// map/<n>.map.lock while it runs, so that another save of the same number,
// in any process, is refused; it writes a temporary file of its own and
// removes those of saves that died. A load takes only a file of exactly the
// saved length whose cells are all 0 or 1.
bool save_map(int number);
bool load_map(int number);

extern const char *map_file_reason;

// .\map\<number>.map: the one place that names a map file.
void map_file_name(char *name, size_t size, int number);

// Both maps move in chunks of this many bytes; a transfer has a stage for
// each chunk of either map and a closing one.
constexpr int map_chunk_bytes = 1000000;
constexpr int map_transfer_stages = 2 * ((map_cells - 1 + map_chunk_bytes - 1) / map_chunk_bytes) + 1;

// What a transfer hands its stage screen: each stage as it begins, numbered
// 1 to map_transfer_stages, and at most once a failure, with the reason and
// the number of the last stage begun (0 when it failed before the first).
struct map_stage {
    const char *text;  // "Saving dungeon maps", ..., or the reason of a failure
    int number;
    bool failed;
};

// Where each stage is shown before its pause; the picture is the caller's,
// so the files need not know how frames are drawn. Null, as at start: no
// screen, the pauses all the same.
void report_map_stages_to(void (*screen)(const map_stage &stage));

// Every byte written to the file, however many WriteFile takes a call; false
// when a call fails or takes none. For the files kept beside a map too.
bool write_all(HANDLE file, const unsigned char *data, DWORD length);
