#pragma once
// The 64-bit check of a map file's bytes, in the chunks a transfer moves
// them in: two files with the same check hold the same maps. The files
// beside a map keep it, so it never changes.
#include <cstddef>
#include <cstdint>

// Both maps move in chunks of this many bytes, and are checked in them.
constexpr int map_chunk_bytes = 1000000;

uint64_t map_check_of_file_bytes(const unsigned char *data, size_t length);

// The check of the file a save writes from the maps as they are now.
uint64_t map_check_of_maps();

// Every byte 0 or 1, as every stored cell of both maps is.
bool only_cells(const unsigned char *data, size_t length);

// One map's section of a file (section by section, in the file's order)
// added to the file's check so far, from the map's bytes as a load reads
// them in: every stored cell, the last one not.
void add_to_map_check(uint64_t *check, const unsigned char *section);
