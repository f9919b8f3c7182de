#pragma once
// map/<n>.seen: what the walker explored in a map, kept beside it.
#include "world/map_files.h"

// Kept as the map files keep a companion (written whole or not at all,
// under the map's lock) and tied to its map by the map's check: a file of
// another map, or one not whole, is not taken, and what is explored stays
// as it was.
extern const map_companion seen_companion;

// Where the walker stood when the map just loaded was saved, from a file
// that keeps it (version 3): once, after that load. A place that cannot be
// stood in (rock, outside the map, no facing) is unusable; a file without
// one (older, cut short, or none taken) has none.
enum seen_place { seen_place_none, seen_place_kept, seen_place_unusable };
seen_place place_from_seen_file(int *x, int *y, int *level, int *facing, float *yaw_degrees, float *pitch_degrees);
