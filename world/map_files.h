#pragma once
// Numbered map files holding both maps, moved in chunks, each stage reported
// to a screen that the caller chooses, and a file a program may keep beside
// each map, tied to it. Its parts: map_names (the map folder's names),
// map_check (the check of a map's bytes), map_stages (the pace, the stage
// screens and the shape of a reason), map_io (the file calls a transfer
// makes), map_lock (the lock, and the clean-up after dead saves),
// map_companion (the file beside the map), map_save and map_load.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "world/map_check.h"
#include "world/map_names.h"
#include "world/voxel_map.h"

// How a transfer ended.
enum map_outcome {
    map_done,     // the map moved whole
    map_refused,  // before the first stage: nothing moved, nothing written
    map_failed,   // part-way: the map already on disk, or every cell, as it was
};

struct map_result {
    map_outcome outcome;
    // "" for a plain success; else why not ("Disk full, old map kept"), or
    // what a success lacks ("Map 3 saved; the disk did not confirm it").
    const char *reason;
    // With a companion: whether it went with the map (a save put it in
    // place, a load took it, whole or in part), and "" when all of it went,
    // else why not, or what was left out.
    bool companion_kept;
    const char *companion_reason;
};

// A save holds map/<n>.map.lock while it runs, so that another save or a
// load of the same number, in any process, is refused; a load holds it
// shared, making the lock file where none is, so that loads do not keep each
// other out. A save writes temporary files of its own, made new (never
// through a name that is already there, a link included), removes those of
// saves that died and any link at a temporary name, and refuses a link at
// the companion's name. A load takes only a file of exactly the saved length
// whose cells are all 0 or 1. The map itself may be a link to a file outside
// the map folder: it stays one, and the file it names is saved and loaded.
// The texts stay valid until the next transfer.
map_result save_map(int number);
map_result load_map(int number);

// A transfer has a stage for each chunk (map_chunk_bytes) of either map and
// a closing one.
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

// What a companion's reader made of the bytes beside a map: taken (whole,
// or in part), and "" when all of it was, else what was left out or why
// nothing was taken.
struct companion_take {
    bool taken;
    const char *reason;
};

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
    // The bytes read back beside the map just loaded, with this check.
    companion_take (*take)(const unsigned char *data, DWORD length, uint64_t map_check);
};
void keep_beside_maps(const map_companion *companion);
