#include "world/voxel_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "world/random.h"

// Constant-initialised, so it holds before any code of the program runs.
int layer_stride = map_size * map_size;
unsigned char *dungeon_map;
unsigned char *flag_map;
unsigned char *spare_dungeon_map;
unsigned char *spare_flag_map;

static void carve_boxes(int count, bool fill_with_rock);

// Zeroed pages from the system, none touched until a cell is written but
// for the bytes just before the map's first line, which keep where the
// block starts.
unsigned char *new_map()
{
    constexpr size_t line = 64;
    void *const block = std::calloc(map_cells + line + sizeof(void *), 1);
    if (!block)
        return nullptr;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + sizeof(void *) + line - 1) & ~(line - 1);
    unsigned char *const map = reinterpret_cast<unsigned char *>(start);
    std::memcpy(map - sizeof(void *), &block, sizeof(void *));
    return map;
}

void free_map(unsigned char *map)
{
    if (!map)
        return;
    void *block;
    std::memcpy(&block, map - sizeof(void *), sizeof(void *));
    std::free(block);
}

void free_maps()
{
    unsigned char **const maps[4] = {&dungeon_map, &flag_map, &spare_dungeon_map, &spare_flag_map};
    for (int i = 0; i < 4; ++i) {
        // A spare set to a map in play is one buffer, given back once.
        bool taken = false;
        for (int j = i + 1; j < 4; ++j)
            taken = taken || *maps[j] == *maps[i];
        if (!taken)
            free_map(*maps[i]);
    }
    for (unsigned char **map : maps)
        *map = nullptr;
}

void create_maps()
{
    // No flag map page is touched until a flag is set or a map is loaded.
    if (flag_map)
        memset(flag_map, 0, map_cells);
    else
        flag_map = new_map();
    if (!dungeon_map)
        dungeon_map = new_map();
    if (!dungeon_map || !flag_map)
        std::abort();
    // Rock everywhere, then the 100,000 boxes; each level is filled just
    // before the first box that reaches it, while it is still in the cache.
    carve_boxes(100000, true);
}

// One carved box: its corner and its extents, as drawn.
struct carve_box {
    unsigned char x0, y0, z0;
    unsigned char extent_x, extent_y, extent_level;
};

// Zeroes a run of 1 to 5 cells with one read and one write of eight bytes,
// keeping the bytes past the run: start-up cuts about 900,000 runs of random
// length, where a branch on the length would mostly guess wrong. A run
// starts at most at column 198 of a row below the last level, so the eight
// bytes lie inside the map.
static_assert(map_size >= 8);
static void open_run(unsigned char *cells, int n)
{
    static constexpr uint64_t keep_past[6] = {~0ull, ~0ull << 8, ~0ull << 16, ~0ull << 24, ~0ull << 32, ~0ull << 40};
    uint64_t eight;
    memcpy(&eight, cells, 8);
    eight &= keep_past[n];
    memcpy(cells, &eight, 8);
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

// Boxes are drawn a batch at a time and carved in the order of their first
// level, so that the levels being carved stay in the cache: carved in the
// order drawn, each of start-up's 900,000 short runs would land at a random
// place in the 8 MB map. Only zeros are written, so the order does not
// change the map.
constexpr int carve_batch = 1 << 17;
static carve_box batch[carve_batch];
static carve_box by_level[carve_batch];

// Levels below this one hold rock already, when carving fills as it goes.
static int levels_filled = map_levels;

static void fill_levels_below(int end)
{
    if (end <= levels_filled)
        return;
    memset(dungeon_map + cell_index(0, 0, levels_filled), 1, static_cast<size_t>(end - levels_filled) * layer_stride);
    levels_filled = end;
}

static void carve_batch_by_level(int boxes)
{
    int first_of_level[map_levels + 1] = {};
    for (int i = 0; i < boxes; ++i)
        ++first_of_level[batch[i].z0 + 1];
    for (int level = 0; level < map_levels; ++level)
        first_of_level[level + 1] += first_of_level[level];
    for (int i = 0; i < boxes; ++i)
        by_level[first_of_level[batch[i].z0]++] = batch[i];
    for (int i = 0; i < boxes; ++i) {
        const carve_box &b = by_level[i];
        fill_levels_below(std::min(b.z0 + b.extent_level, map_levels));
        carve_box_cells(b);
    }
}

void carve_dungeon(int count)
{
    carve_boxes(count, false);
}

static void carve_boxes(int count, bool fill_with_rock)
{
    levels_filled = fill_with_rock ? 0 : map_levels;
    uint32_t state = random_state;
    for (int done = 0; done < count;) {
        const int boxes = std::min(count - done, carve_batch);
        for (int i = 0; i < boxes; ++i) {
            // Six draws per box in this order, even when the box opens
            // nothing: the backdrop's noise follows on from the generator's
            // state.
            carve_box &b = batch[i];
            b.extent_x = static_cast<unsigned char>(random_step(state) % 5 + 1);
            b.extent_y = static_cast<unsigned char>(random_step(state) % 5 + 1);
            b.extent_level = static_cast<unsigned char>(random_step(state) % 5 + 1);
            b.x0 = static_cast<unsigned char>(random_step(state) % map_size);
            b.y0 = static_cast<unsigned char>(random_step(state) % map_size);
            b.z0 = static_cast<unsigned char>(random_step(state) % map_levels);
        }
        carve_batch_by_level(boxes);
        done += boxes;
    }
    fill_levels_below(map_levels);
    random_state = state;
}
