#include "support/rock_maps.h"

#include <cstring>

#include "world/voxel_map.h"

void make_rock_maps()
{
    dungeon_map = new unsigned char[map_cells];
    flag_map = new unsigned char[map_cells];
    std::memset(dungeon_map, 1, map_cells);
    std::memset(flag_map, 0, map_cells);
}

void free_rock_maps()
{
    delete[] dungeon_map;
    delete[] flag_map;
    dungeon_map = flag_map = nullptr;
}
