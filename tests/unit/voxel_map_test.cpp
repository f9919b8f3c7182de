#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "world/random.h"
#include "world/voxel_map.h"

namespace {

// Read during static initialisation, before main (and so before WinMain).
const int stride_before_main = layer_stride;

constexpr int cells = 200 * 200 * 200;

int cell(int x, int y, int level) { return dungeon_map[level * 40000 + y * 200 + x]; }

bool on_shell(int x, int y, int level)
{
    return x == 0 || x == 199 || y == 0 || y == 199 || level == 0 || level == 199;
}

int open_cells()
{
    int open = 0;
    for (int i = 0; i < cells; ++i)
        open += dungeon_map[i] == 0;
    return open;
}

// An independent copy of the generator, to find boxes and draw counts.
struct lcg {
    uint32_t s = 1;
    int next()
    {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    }
};

struct box {
    int index, ex, ey, ez, x0, y0, z0;
};

// The first box of the start-up sequence that matches.
template <typename Match>
box find_box(Match match)
{
    lcg g;
    for (int k = 0; k < 100000; ++k) {
        box b{k, 0, 0, 0, 0, 0, 0};
        b.ex = g.next() % 5 + 1;
        b.ey = g.next() % 5 + 1;
        b.ez = g.next() % 5 + 1;
        b.x0 = g.next() % 200;
        b.y0 = g.next() % 200;
        b.z0 = g.next() % 200;
        if (match(b))
            return b;
    }
    return box{-1, 0, 0, 0, 0, 0, 0};
}

// Rock everywhere, with the generator just before box b.
void carve_alone(const box &b)
{
    if (!dungeon_map)
        dungeon_map = new_map();
    memset(dungeon_map, 1, cells);
    for (int i = 0; i < 6 * b.index; ++i)
        next_random();
    carve_dungeon(1);
}

// Each test starts from the generator of a fresh process, so that they
// also pass one after another in one process.
class voxel_map : public testing::Test {
protected:
    void SetUp() override { random_state = 1; }
    void TearDown() override { free_maps(); }
};

}  // namespace

TEST_F(voxel_map, stride_is_set_before_main)
{
    EXPECT_EQ(stride_before_main, 40000);
}

TEST_F(voxel_map, start_up_carves_the_known_dungeon)
{
    create_maps();
    EXPECT_EQ(open_cells(), 2210609);

    // The first box: extents 2, 3, 5 from column 100, row 169, level 124.
    for (int level = 124; level <= 128; ++level)
        for (int y = 169; y <= 171; ++y)
            for (int x = 100; x <= 101; ++x)
                EXPECT_EQ(cell(x, y, level), 0) << x << "," << y << "," << level;

    int shell_open = 0, flagged = 0;
    for (int level = 0; level < 200; ++level)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (on_shell(x, y, level))
                    shell_open += cell(x, y, level) != 1;
    for (int i = 0; i < cells; ++i)
        flagged += flag_map[i] != 0;
    EXPECT_EQ(shell_open, 0);
    EXPECT_EQ(flagged, 0);

    // Byte for byte the map that carving each box as it is drawn gives.
    std::vector<unsigned char> expected(cells, 1);
    lcg g;
    for (int k = 0; k < 100000; ++k) {
        const int ex = g.next() % 5 + 1, ey = g.next() % 5 + 1, ez = g.next() % 5 + 1;
        const int x0 = g.next() % 200, y0 = g.next() % 200, z0 = g.next() % 200;
        for (int level = z0; level < z0 + ez; ++level)
            for (int y = y0; y < y0 + ey; ++y)
                for (int x = x0; x < x0 + ex; ++x)
                    if (!on_shell(x, y, level) && x < 200 && y < 200 && level < 200)
                        expected[level * 40000 + y * 200 + x] = 0;
    }
    EXPECT_EQ(0, memcmp(expected.data(), dungeon_map, cells));

    // Exactly 600,000 draws: the next one is the 600,001st.
    EXPECT_EQ(next_random(), g.next());
}

TEST_F(voxel_map, box_past_the_last_column_is_cut_without_wrapping)
{
    const box b = find_box([](const box &b) {
        return b.x0 == 198 && b.ex == 5 && b.y0 > 0 && b.y0 + b.ey < 199 && b.z0 > 0 && b.z0 + b.ez < 199;
    });
    ASSERT_GE(b.index, 0);
    carve_alone(b);
    for (int level = b.z0; level < b.z0 + b.ez; ++level)
        for (int y = b.y0; y < b.y0 + b.ey; ++y) {
            EXPECT_EQ(cell(198, y, level), 0);
            EXPECT_EQ(cell(199, y, level), 1);
            // A wrapping box would run on into columns 0 to 2 of the next row.
            for (int x = 0; x <= 2; ++x)
                EXPECT_EQ(cell(x, y + 1, level), 1);
        }
    EXPECT_EQ(open_cells(), b.ey * b.ez);
}

TEST_F(voxel_map, box_at_column_zero_opens_from_column_one)
{
    const box b = find_box([](const box &b) {
        return b.x0 == 0 && b.ex >= 3 && b.y0 > 0 && b.y0 + b.ey < 199 && b.z0 > 0 && b.z0 + b.ez < 199;
    });
    ASSERT_GE(b.index, 0);
    carve_alone(b);
    for (int level = b.z0; level < b.z0 + b.ez; ++level)
        for (int y = b.y0; y < b.y0 + b.ey; ++y) {
            EXPECT_EQ(cell(0, y, level), 1);
            for (int x = 1; x < b.ex; ++x)
                EXPECT_EQ(cell(x, y, level), 0);
        }
    EXPECT_EQ(open_cells(), (b.ex - 1) * b.ey * b.ez);
}

TEST_F(voxel_map, carving_no_boxes_draws_and_changes_nothing)
{
    dungeon_map = new_map();
    memset(dungeon_map, 1, cells);
    carve_dungeon(0);
    EXPECT_EQ(open_cells(), 0);
    EXPECT_EQ(next_random(), 41);  // still the generator's first draw
}
