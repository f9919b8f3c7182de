#include "world/voxel_map.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "world/random.h"

// Constant-initialised, so it holds before any code of the program runs.
int layer_stride = map_size * map_size;
unsigned char *dungeon_map;
unsigned char *flag_map;

void create_maps()
{
    dungeon_map = new unsigned char[map_cells];
    flag_map = new unsigned char[map_cells];
    memset(dungeon_map, 1, map_cells);
    memset(flag_map, 0, map_cells);
    carve_dungeon(100000);
}

// One carved box: its corner and its extents, as drawn.
struct carve_box {
    unsigned char x0, y0, z0;
    unsigned char extent_x, extent_y, extent_level;
};

// Zeroes a run of 1 to 8 cells with at most two overlapping stores: start-up
// cuts about 900,000 runs of up to 5 cells, too short to be worth a call.
static void open_run(unsigned char *cells, int n)
{
    static const unsigned char zeros[8] = {};
    if (n >= 4) {
        memcpy(cells, zeros, 4);
        memcpy(cells + n - 4, zeros, 4);
    } else if (n >= 2) {
        memcpy(cells, zeros, 2);
        memcpy(cells + n - 2, zeros, 2);
    } else {
        cells[0] = 0;
    }
}

// Opens the box's cells inside the shell: the shell stays rock, and a box
// that reaches it is cut there rather than wrapping into the next row.
static void carve_box_cells(const carve_box &b)
{
    const int x_first = b.x0 > 1 ? b.x0 : 1, x_end = std::min(b.x0 + b.extent_x, map_size - 1);
    const int y_first = b.y0 > 1 ? b.y0 : 1, y_end = std::min(b.y0 + b.extent_y, map_size - 1);
    const int z_first = b.z0 > 1 ? b.z0 : 1, z_end = std::min(b.z0 + b.extent_level, map_levels - 1);
    if (x_first >= x_end)
        return;
    for (int level = z_first; level < z_end; ++level)
        for (int y = y_first; y < y_end; ++y)
            open_run(dungeon_map + cell_index(x_first, y, level), x_end - x_first);
}

void carve_dungeon(int count)
{
    uint32_t state = random_state;
    for (int i = 0; i < count; ++i) {
        // Six draws per box in this order, even when the box opens nothing:
        // the backdrop's noise follows on from the generator's state.
        carve_box b;
        b.extent_x = static_cast<unsigned char>(random_step(state) % 5 + 1);
        b.extent_y = static_cast<unsigned char>(random_step(state) % 5 + 1);
        b.extent_level = static_cast<unsigned char>(random_step(state) % 5 + 1);
        b.x0 = static_cast<unsigned char>(random_step(state) % map_size);
        b.y0 = static_cast<unsigned char>(random_step(state) % map_size);
        b.z0 = static_cast<unsigned char>(random_step(state) % map_levels);
        carve_box_cells(b);
    }
    random_state = state;
}
