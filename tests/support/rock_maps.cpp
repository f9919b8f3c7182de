#include "support/rock_maps.h"

#include <cstdlib>
#include <cstring>

#include "world/voxel_map.h"

void make_rock_maps()
{
    dungeon_map = new unsigned char[map_cells];
    // As create_maps makes it: zeroed pages, given back with free.
    flag_map = static_cast<unsigned char *>(std::calloc(map_cells, 1));
    std::memset(dungeon_map, 1, map_cells);
}

void free_rock_maps()
{
    delete[] dungeon_map;
    std::free(flag_map);
    dungeon_map = flag_map = nullptr;
}
