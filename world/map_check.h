#pragma once
// The 64-bit check of a map file's bytes, in the chunks a transfer moves
// them in: two files with the same check hold the same maps. The files
// beside a map keep it, so it never changes.
#include <cstddef>
#include <cstdint>

#include "world/voxel_map.h"

// Both maps move in chunks of this many bytes, and are checked in them.
constexpr int map_chunk_bytes = 1000000;
// The last cell of each map is not stored: a file's section is one byte short.
constexpr size_t map_section_bytes = static_cast<size_t>(map_cells) - 1;
// The bytes of the chunk at this place of a map's section.
constexpr uint32_t map_chunk_length(uint32_t position)
{
    constexpr uint32_t cells = map_cells;
    return position + map_chunk_bytes < cells ? map_chunk_bytes : cells - position - 1;
}

uint64_t map_check_of_file_bytes(const unsigned char *data, size_t length);

// The check of the file a save writes from the maps as they are now.
uint64_t map_check_of_maps();

// Every byte 0 or 1, as every stored cell of both maps is.
bool only_cells(const unsigned char *data, size_t length);

// One map's section of a file (section by section, in the file's order)
// added to the file's check so far, from the map's bytes as a load reads
// them in: every stored cell, the last one not.
void add_to_map_check(uint64_t *check, const unsigned char *section);
