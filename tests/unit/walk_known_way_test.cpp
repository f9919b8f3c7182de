// The known way from the walker's cell to another: the fewest moves through
// explored open cells, up and down where those are, none through rock or
// what was never seen; each move one the walker makes as it faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/rock_maps.h"
#include "walk/explored.h"
#include "walk/clock.h"
#include "walk/known_way.h"
#include "walk/message_line.h"
#include "walk/way_walk.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

class known_way : public ::testing::Test {
  protected:
    void SetUp() override { fresh_maps(); }
    void TearDown() override { free_rock_maps(); }

    // Every cell rock and none explored, for each row of a table.
    static void fresh_maps()
    {
        free_rock_maps();
        make_rock_maps();
        forget_explored();
    }

    static void open_explored(int x, int y, int level)
    {
        dungeon_map[cell_index(x, y, level)] = 0;
        mark_explored(x, y, level);
    }
    // Follows the way found with the walker's own moves from the start,
    // facing as given; "" when each move is made into an explored open cell
    // and the last ends at the goal.
    static std::string follow(int moves, int facing, const int from[3], const int to[3])
    {
        if (!place_walker(from[0], from[1], from[2], facing))
            return "the start is not open";
        for (int i = 0; i < moves; ++i) {
            const walker_move m = walker_move_toward(walker_facing, way_move(i));
            const move_outcome done = m.kind == walker_step     ? step_walker(m.direction, 0)
                                      : m.kind == walker_strafe ? strafe_walker(m.direction, 0)
                                                                : climb_walker(m.direction, 0);
            if (done != move_done)
                return "move " + std::to_string(i) + " blocked";
            if (!cell_explored(walker_x, walker_y, walker_level))
                return "move " + std::to_string(i) + " into a cell never seen";
        }
        if (walker_x != to[0] || walker_y != to[1] || walker_level != to[2])
            return "the way ends elsewhere";
        return "";
    }
};

// Levels drawn from the lowest up, rows north to south split by '|': '#'
// rock, '.' explored open, ',' open but never seen, 'S' the start, 'T' the
// goal, 't' a goal never seen, 'r' a goal in rock that was seen.
TEST_F(known_way, finds_the_fewest_moves_through_explored_open_cells_on_and_between_levels)
{
    constexpr int left = 10, top = 20, bottom_level = 60;
    const struct {
        const char *name;
        const char *levels[3];
        int facing;
        way_outcome want;
        int moves;
    } rows[] = {
        {"straight ahead", {"S..T"}, east, way_found, 3},
        {"behind, facing away", {"S..T"}, west, way_found, 3},
        {"to the side, one step", {"S|T"}, east, way_found, 1},
        {"already there", {"S"}, north, way_found, 0},  // no goal: the start
        {"around rock", {"S#T|.#.|..."}, north, way_found, 6},
        {"the shorter of two ways", {".....|S###T|.#.#.|....."}, south, way_found, 6},
        {"walled off", {"S#T"}, north, way_none, 0},
        {"through cells never seen", {"S,T"}, north, way_none, 0},
        {"around cells never seen", {"S,T|..."}, north, way_found, 4},
        {"a goal never seen", {"S.t"}, north, way_unknown_cell, 0},
        {"a goal in rock", {"S.r"}, north, way_unknown_cell, 0},
        {"up, across and down", {"S#T", "..."}, north, way_found, 4},
        {"down, across and up", {"...", "S#T"}, east, way_found, 4},
        {"a climb where walking is longer", {"S#T|.#.|.#.|...", "..."}, north, way_found, 4},
        {"straight up", {"S", "T"}, north, way_found, 1},
        {"to another level and along it", {"S", "...T"}, west, way_found, 4},
        {"a way up never seen", {"S#T", ",,,"}, north, way_none, 0},
    };
    for (const auto &r : rows) {
        fresh_maps();
        int from[3] = {-1, -1, -1}, to[3] = {-1, -1, -1};
        for (int l = 0; l < 3 && r.levels[l]; ++l) {
            int x = left, y = top;
            for (const char *c = r.levels[l]; *c; ++c, ++x) {
                const int level = bottom_level + l;
                if (*c == '|') {
                    x = left - 1;
                    ++y;
                    continue;
                }
                if (*c == ',' || *c == 't')
                    dungeon_map[cell_index(x, y, level)] = 0;
                else if (*c == 'r')
                    mark_explored(x, y, level);
                else if (*c != '#')
                    open_explored(x, y, level);
                int *cell = *c == 'S' ? from : (*c == 'T' || *c == 't' || *c == 'r') ? to : nullptr;
                if (cell) {
                    cell[0] = x;
                    cell[1] = y;
                    cell[2] = level;
                }
            }
        }
        if (to[0] < 0)
            std::copy(from, from + 3, to);
        const way_result got = find_way(from[0], from[1], from[2], to[0], to[1], to[2]);
        EXPECT_EQ(r.want, got.outcome) << r.name;
        EXPECT_EQ(r.want == way_found ? "" : std::string("No known way there"), got.reason) << r.name;
        if (got.outcome != way_found)
            continue;
        EXPECT_EQ(r.moves, got.moves) << r.name;
        EXPECT_EQ("", follow(got.moves, r.facing, from, to)) << r.name;
    }
}

// A shaft straight up: found within way_levels levels, wherever they lie in
// the map, and beyond that not looked for.
TEST_F(known_way, keeps_to_a_few_levels_and_says_when_the_goal_is_further)
{
    const struct {
        const char *name;
        int from_level, to_level;
        way_outcome want;
    } rows[] = {
        {"as many levels as it keeps", 60, 60 + way_levels - 1, way_found},
        {"one level more", 60, 60 + way_levels, way_too_far},
        {"down one level more", 60 + way_levels, 60, way_too_far},
        {"from the lowest level", 0, way_levels - 1, way_found},
        {"to the highest level", map_levels - way_levels, map_levels - 1, way_found},
    };
    for (const auto &r : rows) {
        fresh_maps();
        const int low = r.from_level < r.to_level ? r.from_level : r.to_level;
        const int high = r.from_level < r.to_level ? r.to_level : r.from_level;
        for (int l = low; l <= high; ++l)
            open_explored(0, 0, l);  // the map's corner: nothing beyond it is looked at
        const way_result got = find_way(0, 0, r.from_level, 0, 0, r.to_level);
        EXPECT_EQ(r.want, got.outcome) << r.name;
        if (r.want == way_found) {
            EXPECT_EQ(high - low, got.moves) << r.name;
            const int from[3] = {0, 0, r.from_level}, to[3] = {0, 0, r.to_level};
            EXPECT_EQ("", follow(got.moves, north, from, to)) << r.name;
        } else {
            EXPECT_STREQ("Too many levels away to find a way", got.reason) << r.name;
        }
    }
}

// The longest way a level can hold: a winding path through a whole level,
// found in full.
TEST_F(known_way, finds_a_way_that_winds_through_a_whole_level)
{
    const int level = 100;
    // Every other row open, joined at alternate ends.
    int cells = 0;
    for (int y = 1; y < map_size - 1; y += 2) {
        for (int x = 1; x < map_size - 1; ++x, ++cells)
            open_explored(x, y, level);
        if (y + 2 < map_size - 1) {
            open_explored((y / 2) % 2 == 0 ? map_size - 2 : 1, y + 1, level);
            ++cells;
        }
    }
    const int from[3] = {1, 1, level};
    const int last_row = map_size - 3;  // the last odd row inside the shell
    const int to[3] = {(last_row / 2) % 2 == 0 ? map_size - 2 : 1, last_row, level};
    const way_result got = find_way(from[0], from[1], from[2], to[0], to[1], to[2]);
    ASSERT_EQ(way_found, got.outcome);
    EXPECT_EQ(cells - 1, got.moves);
    EXPECT_EQ("", follow(got.moves, south, from, to));
}

}  // namespace

namespace {

// Walking a way found: one gliding move each time the last has been shown,
// until the goal; a move the map blocks stops it where the walker is; a
// goal with no way moves nothing.
TEST_F(known_way, the_walk_along_a_way_moves_at_a_held_keys_pace_to_its_end)
{
    for (int x = 10; x <= 13; ++x)
        open_explored(x, 20, 60);
    open_explored(13, 19, 60);
    ASSERT_TRUE(place_walker(10, 20, 60, north));
    ASSERT_TRUE(start_way_walk(13, 19, 60));
    EXPECT_EQ(way_walk_moves_left(), 4);
    double now = 0;
    int made = 0, frames = 0;
    for (; way_walk_going() && frames < 1000; ++frames, now += 16)
        made += go_on_way_walk(now);
    settle_walker();
    EXPECT_EQ(made, 4);
    EXPECT_GT(frames, 4 * 5) << "each move shown before the next";
    EXPECT_EQ((std::vector<int>{walker_x, walker_y, walker_level, walker_facing}),
              (std::vector<int>{13, 19, 60, north}));

    // Blocked part-way: it stops where it was.
    ASSERT_TRUE(place_walker(10, 20, 60, north));
    ASSERT_TRUE(start_way_walk(13, 20, 60));
    EXPECT_TRUE(go_on_way_walk(now += 1000));
    settle_walker();
    dungeon_map[cell_index(12, 20, 60)] = 1;
    EXPECT_FALSE(go_on_way_walk(now += 1000));
    EXPECT_FALSE(way_walk_going());
    EXPECT_STREQ(shown_message(clock_ms()), "Stopped: the way is blocked");
    EXPECT_EQ(walker_x, 11);

    // No way: nothing starts.
    ASSERT_FALSE(start_way_walk(13, 19, 60));
    EXPECT_FALSE(way_walk_going());
    EXPECT_STREQ(shown_message(clock_ms()), "No known way there");
    EXPECT_FALSE(go_on_way_walk(now += 1000));
    EXPECT_EQ(walker_x, 11);
}

}  // namespace
