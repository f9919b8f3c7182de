// Stand-in until the voxel maps land.
#include "world/voxel_map.h"
const int map_size = 200;
const int map_levels = 200;
int layer_stride = map_size * map_size;
unsigned char *dungeon_map;
unsigned char *flag_map;
void create_maps() {}
void carve_dungeon(int) {}
