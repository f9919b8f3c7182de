#pragma once
// Numbered map files holding both maps, moved in chunks, each stage reported
// to a screen that the caller chooses, and a file a program may keep beside
// each map, tied to it.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "world/voxel_map.h"

// Both return true on success. A failed save leaves the map file already on
// disk as it was; a failed load changes no cell. Either way the stage screen
// is handed the reason, which also stays here ("" after a success).
//
// A save holds map/<n>.map.lock while it runs, so that another save or a
// load of the same number, in any process, is refused; a load holds it
// shared, so that loads do not keep each other out. A save writes
// temporary files of its own, made new (never through a name that is
// already there, a link included), and removes those of saves that died
// and any link at a temporary name. A load takes only a file of exactly the
// saved length whose cells are all 0 or 1. The map itself may be a link:
// it stays one, and the file it names is saved and loaded.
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

// How a transfer paces itself: a pause of pause_ms after each stage (1000 at
// start, the seconds the stage screens stand), and whether a failure found
// before the first stage is shown on a screen for a second (true at start)
// or only returned, to be said at once. A failure part-way is always shown,
// for a second.
void pace_map_transfers(DWORD pause_ms, bool refusal_screen);

// Where each stage is shown before its pause; the picture is the caller's,
// so the files need not know how frames are drawn. Null, as at start: no
// screen, the pauses all the same.
void report_map_stages_to(void (*screen)(const map_stage &stage));

// A 64-bit check of a map file's bytes, in the chunks a transfer moves them
// in: two files with the same check hold the same maps.
uint64_t map_check_of_file_bytes(const unsigned char *data, size_t length);

// What a program keeps beside each map in map/<n>.<extension>. A save writes
// it after the map, under the map's lock, and puts both in place only when
// both are whole; a load reads it after the map, under the lock. The
// program keeps the map's check in it and compares it when it is read back,
// so that a companion of another map is never taken for this one's.
struct map_companion {
    const char *extension;  // e.g. "seen": map/<n>.seen
    const char *what;       // e.g. "explored cells", for the reasons
    DWORD largest;          // no longer file is read
    // The bytes to keep beside a map with this check; they stay valid until
    // the save ends.
    const unsigned char *(*bytes)(uint64_t map_check, DWORD *length);
    // The bytes read back beside a map with this check: null when they are
    // taken, else why not (and nothing is taken).
    const char *(*take)(const unsigned char *data, DWORD length, uint64_t map_check);
};
void keep_beside_maps(const map_companion *companion);

// After a save or a load that kept or found the map: "" when the companion
// went with it, else why not ("Map 3 saved; explored cells: disk full",
// "No explored cells kept", ...); the map's own outcome stands either way.
extern const char *map_companion_reason;

// Every byte written to the file, however many WriteFile takes a call; false
// when a call fails or takes none.
bool write_all(HANDLE file, const unsigned char *data, DWORD length);
