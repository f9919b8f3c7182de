#pragma once
// The file a program keeps beside each map (keep_beside_maps): written to a
// temporary file of its own and put in place with its map by a save, read
// back whole after its map by a load.
#include <cstdint>

#include "world/map_files.h"

// The companion kept beside maps, or null.
const map_companion *kept_companion();

// What keeps a save out before its first stage: a link at the companion's
// name, which no save writes through or replaces. Null when nothing does.
const char *companion_refusal(int number, bool had_old);
// The companion's temporary file, whole and closed, beside the map's; false,
// with *reason saying why, when it could not be written.
bool write_companion(int number, uint64_t map_check, const char **reason);
// Into its place beside the map just saved; false, with *reason, when not.
bool place_companion(int number, const char **reason);
// Its temporary file, if one is left, removed.
void remove_companion_temp();

// After the map of this check has loaded: what the companion beside it gave.
companion_take read_companion(int number, uint64_t map_check);
