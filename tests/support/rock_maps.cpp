#include "support/rock_maps.h"

#include <cstring>

#include "world/voxel_map.h"

void make_rock_maps()
{
    // As create_maps makes them, so that a load may trade them for its spares.
    dungeon_map = new_map();
    flag_map = new_map();
    std::memset(dungeon_map, 1, map_cells);
}

void free_rock_maps()
{
    free_maps();
}
