#pragma once
// The voxel maps and their carving.

extern const int map_size;
extern const int map_levels;
extern int layer_stride;
extern unsigned char *dungeon_map;
extern unsigned char *flag_map;

void create_maps();  // allocate, fill, carve 100,000 boxes
void carve_dungeon(int count);
