// The walker on small hand-carved maps: the start cell's fixed search, steps,
// climbs and strafes that are blocked or not, turns, the place after a load,
// and the pose that a step, a turn or a look shows on its way.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/rock_maps.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

struct cell_at {
    int x, y, level;
};

class walker : public ::testing::Test {
  protected:
    void SetUp() override { make_rock_maps(); }
    void TearDown() override { free_rock_maps(); }
    static void open(int x, int y, int level) { dungeon_map[cell_index(x, y, level)] = 0; }
    static void open_all(const std::vector<cell_at> &cells)
    {
        for (const cell_at &c : cells)
            open(c.x, c.y, c.level);
    }
    static void stand(int x, int y, int level, int facing)
    {
        walker_x = x;
        walker_y = y;
        walker_level = level;
        walker_facing = facing;
        settle_walker();
    }
};

TEST_F(walker, start_cell_is_the_nearest_open_cell_with_an_open_neighbour)
{
    const struct {
        const char *what;
        std::vector<cell_at> open;
        cell_at start;
    } cases[] = {
        {"centre and a neighbour", {{100, 100, 100}, {101, 100, 100}}, {100, 100, 100}},
        {"an open centre alone does not count", {{100, 100, 100}, {104, 100, 100}, {105, 100, 100}}, {104, 100, 100}},
        // Squared distance 9 in the shell of radius 3 beats 12 in the shell
        // of radius 2.
        {"nearer beats an earlier shell", {{102, 102, 102}, {102, 102, 103}, {103, 100, 100}, {104, 100, 100}},
         {103, 100, 100}},
        {"a tie goes to the lower cell index", {{100, 103, 100}, {100, 104, 100}, {103, 100, 100}, {104, 100, 100}},
         {103, 100, 100}},
        {"a tie across levels goes to the lower level", {{100, 97, 100}, {100, 96, 100}, {100, 100, 97}, {100, 100, 96}},
         {100, 100, 97}},
        {"a far corner of the map", {{1, 1, 1}, {1, 2, 1}}, {1, 2, 1}},
    };
    for (const auto &c : cases) {
        std::memset(dungeon_map, 1, map_cells);
        open_all(c.open);
        int x = -1, y = -1, level = -1;
        ASSERT_TRUE(find_start_cell(&x, &y, &level)) << c.what;
        EXPECT_EQ(c.start.x, x) << c.what;
        EXPECT_EQ(c.start.y, y) << c.what;
        EXPECT_EQ(c.start.level, level) << c.what;
    }
}

TEST_F(walker, a_map_without_a_start_cell_leaves_the_walker_where_it_is)
{
    open(100, 100, 100);  // open, but alone
    stand(3, 4, 5, east);
    int x, y, level;
    EXPECT_FALSE(find_start_cell(&x, &y, &level));
    EXPECT_FALSE(place_walker_at_start());
    EXPECT_FALSE(keep_walker_after_load());
    EXPECT_EQ(3, walker_x);
    EXPECT_EQ(4, walker_y);
    EXPECT_EQ(5, walker_level);
}

TEST_F(walker, moves_go_only_into_open_cells_inside_the_map)
{
    // An L of open cells: east along the row, then one level up at its end;
    // column 0 open at the map's edge, and a cell north of the row's middle.
    open_all({{10, 10, 10}, {11, 10, 10}, {12, 10, 10}, {12, 10, 11}, {0, 10, 10}, {11, 9, 10}});
    enum kind { step, climb, strafe };
    const struct {
        const char *what;
        cell_at from;
        int facing;
        kind how;
        int direction;
        move_outcome outcome;
        cell_at to;
    } cases[] = {
        {"forward east", {10, 10, 10}, east, step, 1, move_done, {11, 10, 10}},
        {"back, facing west", {10, 10, 10}, west, step, -1, move_done, {11, 10, 10}},
        {"forward into rock", {10, 10, 10}, north, step, 1, move_into_rock, {10, 10, 10}},
        {"back into rock", {10, 10, 10}, east, step, -1, move_into_rock, {10, 10, 10}},
        {"up where it is open", {12, 10, 10}, south, climb, 1, move_done, {12, 10, 11}},
        {"down into rock", {12, 10, 10}, south, climb, -1, move_into_rock, {12, 10, 10}},
        {"forward off the map", {0, 10, 10}, west, step, 1, move_off_map, {0, 10, 10}},
        // Right of north is east, left of east is north: each facing's own
        // sides.
        {"right, facing north", {10, 10, 10}, north, strafe, 1, move_done, {11, 10, 10}},
        {"left, facing south", {10, 10, 10}, south, strafe, -1, move_done, {11, 10, 10}},
        {"left, facing east", {11, 10, 10}, east, strafe, -1, move_done, {11, 9, 10}},
        {"right, facing west", {11, 10, 10}, west, strafe, 1, move_done, {11, 9, 10}},
        {"right, facing east, into rock", {11, 10, 10}, east, strafe, 1, move_into_rock, {11, 10, 10}},
        {"left, facing north, off the map", {0, 10, 10}, north, strafe, -1, move_off_map, {0, 10, 10}},
    };
    for (const auto &c : cases) {
        stand(c.from.x, c.from.y, c.from.level, c.facing);
        const move_outcome got = c.how == climb    ? climb_walker(c.direction, 0)
                                 : c.how == strafe ? strafe_walker(c.direction, 0)
                                                   : step_walker(c.direction, 0);
        EXPECT_EQ(c.outcome, got) << c.what;
        EXPECT_EQ(c.to.x, walker_x) << c.what;
        EXPECT_EQ(c.to.y, walker_y) << c.what;
        EXPECT_EQ(c.to.level, walker_level) << c.what;
        EXPECT_EQ(c.facing, walker_facing) << c.what;
    }
}

TEST_F(walker, after_a_load_it_stays_in_an_open_cell_and_else_goes_to_the_start)
{
    open_all({{100, 100, 100}, {100, 101, 100}, {40, 40, 40}});
    stand(40, 40, 40, west);
    EXPECT_TRUE(keep_walker_after_load());
    EXPECT_EQ(40, walker_x);
    EXPECT_EQ(west, walker_facing);

    dungeon_map[cell_index(40, 40, 40)] = 1;
    EXPECT_TRUE(keep_walker_after_load());
    EXPECT_EQ(100, walker_x);
    EXPECT_EQ(100, walker_y);
    EXPECT_EQ(100, walker_level);
    EXPECT_EQ(north, walker_facing);
}

// Poses at rest are exact, whatever came before, so that the same place and
// facing always give the same picture.
TEST_F(walker, a_move_is_shown_on_its_way_and_ends_exactly_at_the_cell)
{
    open_all({{10, 10, 10}, {11, 10, 10}});
    stand(10, 10, 10, east);
    const view_pose rest = walker_pose(0);
    EXPECT_FLOAT_EQ(0, rest.heading_degrees);  // east

    ASSERT_EQ(move_done, step_walker(1, 1000));
    EXPECT_TRUE(walker_moving(1010));
    const view_pose halfway = walker_pose(1075);
    EXPECT_GT(halfway.x, 10.2f);
    EXPECT_LT(halfway.x, 10.8f);
    EXPECT_EQ(11.0f, walker_pose(5000).x);
    EXPECT_FALSE(walker_moving(5000));

    // Four quarter turns right, each begun before the last one ended.
    double t = 6000;
    for (int i = 0; i < 4; ++i, t += 60)
        turn_walker(1, t);
    EXPECT_EQ(east, walker_facing);
    // Still turning right, on its way round.
    const view_pose turning = walker_pose(t);
    EXPECT_GT(turning.heading_degrees, 180.0f);
    EXPECT_LT(turning.heading_degrees, 360.0f);
    const view_pose after = walker_pose(t + 1000);
    EXPECT_EQ(rest.heading_degrees, after.heading_degrees);
    EXPECT_EQ(rest.pitch_degrees, after.pitch_degrees);

    turn_walker(-1, 20000);
    EXPECT_EQ(north, walker_facing);
    EXPECT_EQ(-90.0f, walker_pose(21000).heading_degrees);
}

// A held key's steps glide: one goes straight on from the last at an even
// pace, where a tap eases in and out of its cell.
TEST_F(walker, held_steps_glide_on_at_an_even_pace_and_a_tap_eases)
{
    open_all({{10, 10, 10}, {10, 9, 10}, {10, 8, 10}, {10, 7, 10}});
    stand(10, 10, 10, north);
    ASSERT_EQ(move_done, step_walker(+1, 1000));
    EXPECT_LT(10 - walker_pose(1000 + 150 / 4.0).y, 0.25f - 0.05f) << "a tap starts slowly";
    ASSERT_EQ(move_done, step_walker(+1, 1150, true));
    // Asked a little late, the glide starts where the last step ended.
    ASSERT_EQ(move_done, step_walker(+1, 1310, true));
    const double times[] = {1320, 1340, 1380, 1420, 1450};
    for (double t : times)
        EXPECT_NEAR(walker_pose(t).y, 8.0f - static_cast<float>((t - 1300) / 150), 1e-4) << t;
    EXPECT_FLOAT_EQ(walker_pose(1450).y, 7.0f);
    // Turns glide the same way.
    ASSERT_NO_FATAL_FAILURE(turn_walker(+1, 2000, true));
    turn_walker(+1, 2150, true);
    EXPECT_NEAR(walker_pose(2225).heading_degrees, walker_pose(2150).heading_degrees + 45.0f, 1e-3);
}

TEST_F(walker, a_look_around_is_limited_and_returns_to_the_facing)
{
    stand(10, 10, 10, south);
    const struct {
        float yaw, pitch, want_yaw, want_pitch;
    } cases[] = {{30, -20, 30, -20}, {200, 100, look_yaw_limit, look_pitch_limit},
                 {-200, -100, -look_yaw_limit, -look_pitch_limit}};
    for (const auto &c : cases) {
        look_walker(c.yaw, c.pitch);
        const view_pose p = walker_pose(0);
        EXPECT_FLOAT_EQ(90 + c.want_yaw, p.heading_degrees) << c.yaw;
        EXPECT_FLOAT_EQ(c.want_pitch, p.pitch_degrees) << c.pitch;
    }
    release_look(1000);
    EXPECT_TRUE(walker_moving(1050));
    const view_pose back = walker_pose(3000);
    EXPECT_EQ(90.0f, back.heading_degrees);
    EXPECT_EQ(0.0f, back.pitch_degrees);
}

}  // namespace
