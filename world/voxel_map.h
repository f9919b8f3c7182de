#pragma once
// The voxel maps and their carving.

constexpr int map_size = 200;    // columns and rows of one level
constexpr int map_levels = 200;  // levels
constexpr int map_cells = map_size * map_size * map_levels;
extern int layer_stride;  // cells in one level: map_size * map_size
extern unsigned char *dungeon_map;  // 1 = rock, 0 = open
extern unsigned char *flag_map;     // 1 = flagged
// A load reads a file into these and, once every byte is in and checked,
// they trade places with the two above. Made by the first load when null,
// or when one is a map in play. A load only moves buffers among the four
// pointers: a buffer set into one comes from new_map, unless its caller
// sets all four and gives them back itself.
extern unsigned char *spare_dungeon_map;
extern unsigned char *spare_flag_map;

// The byte of cell (column x, row y, level) in either map; column varies
// fastest, and each level is one block of layer_stride cells.
inline int cell_index(int x, int y, int level)
{
    return level * layer_stride + y * map_size + x;
}

// The cell whose byte in either map is index: cell_index the other way.
inline void cell_at_index(int index, int *x, int *y, int *level)
{
    *level = index / layer_stride;
    *y = index % layer_stride / map_size;
    *x = index % map_size;
}

// Whether (x, y, level) names a cell of the maps at all.
inline bool cell_in_map(int x, int y, int level)
{
    return x >= 0 && x < map_size && y >= 0 && y < map_size && level >= 0 && level < map_levels;
}

// Inside the map and holding 0: the only cells a walker may stand in or
// look through.
inline bool cell_is_open(int x, int y, int level)
{
    return cell_in_map(x, y, level) && dungeon_map[cell_index(x, y, level)] == 0;
}

// What a wall faces: only the value 1 is rock, and outside the map is not.
inline bool cell_is_rock(int x, int y, int level)
{
    return cell_in_map(x, y, level) && dungeon_map[cell_index(x, y, level)] == 1;
}

// The bytes of one map, zeroed, from new_map and given back with free_map
// (null stays null): they start on a 64-byte line as a file's first byte
// does in the system's cache, which a read into them needs to go at the
// system's pace. Null when there is no memory.
unsigned char *new_map();
void free_map(unsigned char *map);
// The maps and the spares given back, each pointer null after.
void free_maps();

void create_maps();  // allocate (when there are none), fill, carve 100,000 boxes
void carve_dungeon(int count);
