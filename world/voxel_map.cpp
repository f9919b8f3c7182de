#include "world/voxel_map.h"

#include <cstring>

#include "world/random.h"

const int map_size = 200;
const int map_levels = 200;
// Constant-initialised, so it holds before any code of the program runs.
int layer_stride = map_size * map_size;
unsigned char *dungeon_map;
unsigned char *flag_map;

void create_maps()
{
    const int cells = map_size * map_size * map_levels;
    dungeon_map = new unsigned char[cells];
    flag_map = new unsigned char[cells];
    memset(dungeon_map, 1, cells);
    memset(flag_map, 0, cells);
    carve_dungeon(100000);
}

void carve_dungeon(int count)
{
    for (int box = 0; box < count; ++box) {
        // Six draws per box in this order, even when the box opens nothing:
        // the backdrop's noise follows on from the generator's state.
        const int extent_x = next_random() % 5 + 1;
        const int extent_y = next_random() % 5 + 1;
        const int extent_level = next_random() % 5 + 1;
        const int x0 = next_random() % map_size;
        const int y0 = next_random() % map_size;
        const int z0 = next_random() % map_levels;
        for (int level = z0; level < z0 + extent_level; ++level) {
            if (level <= 0 || level >= map_levels - 1)
                continue;
            for (int y = y0; y < y0 + extent_y; ++y) {
                if (y <= 0 || y >= map_size - 1)
                    continue;
                for (int x = x0; x < x0 + extent_x; ++x) {
                    // The shell stays rock; nothing wraps into the next row.
                    if (x > 0 && x < map_size - 1)
                        dungeon_map[level * layer_stride + y * map_size + x] = 0;
                }
            }
        }
    }
}
