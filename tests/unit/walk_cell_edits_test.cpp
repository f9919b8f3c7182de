// Digs, fills and flags of the cell the view points at, taken back and done
// again exactly, through a history that keeps its newest edits, never puts
// rock where the walker stands, and tells whether the map is the one last
// saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/rock_maps.h"
#include "walk/cell_edits.h"
#include "walk/explored.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

class cell_edits : public ::testing::Test {
  protected:
    void SetUp() override
    {
        make_rock_maps();
        forget_explored();
        forget_edits();
        stand(50, 50, 50, north);
        dungeon_map[cell_index(50, 50, 50)] = 0;
    }
    void TearDown() override { free_rock_maps(); }
    static void stand(int x, int y, int level, int facing)
    {
        walker_x = x;
        walker_y = y;
        walker_level = level;
        walker_facing = facing;
        settle_walker();
    }
    // Both maps and the explored cells, to compare states exactly.
    static std::vector<unsigned char> state()
    {
        std::vector<unsigned char> all(2 * static_cast<size_t>(map_cells) + explored_bytes);
        std::memcpy(all.data(), dungeon_map, map_cells);
        std::memcpy(all.data() + map_cells, flag_map, map_cells);
        std::memcpy(all.data() + 2 * static_cast<size_t>(map_cells), explored_bits, explored_bytes);
        return all;
    }
};

TEST_F(cell_edits, undo_and_redo_walk_back_and_forth_through_exact_states)
{
    std::vector<std::vector<unsigned char>> states = {state()};
    change_cell_pointed_at(true, 0);   // dig north
    states.push_back(state());
    toggle_flag_pointed_at(0);         // flag it
    states.push_back(state());
    change_cell_pointed_at(false, 0);  // fill it again, flag and all
    states.push_back(state());
    ASSERT_NE(states[0], states[1]);
    ASSERT_NE(states[1], states[2]);
    ASSERT_NE(states[2], states[3]);
    EXPECT_NE(states[3], states[0]) << "the fill leaves the cell explored";

    for (int k = 3; k > 0; --k) {
        undo_edit();
        EXPECT_EQ(state(), states[k - 1]) << "undo to step " << k - 1;
    }
    undo_edit();
    EXPECT_EQ(state(), states[0]) << "nothing more to undo";
    for (int k = 1; k <= 3; ++k) {
        redo_edit();
        EXPECT_EQ(state(), states[k]) << "redo to step " << k;
    }
    redo_edit();
    EXPECT_EQ(state(), states[3]) << "nothing more to redo";

    // A new edit after an undo drops what was taken back.
    undo_edit();
    undo_edit();
    stand(50, 50, 50, east);
    change_cell_pointed_at(true, 0);
    const std::vector<unsigned char> branched = state();
    redo_edit();
    EXPECT_EQ(state(), branched);
}

TEST_F(cell_edits, rock_never_comes_back_where_the_walker_stands)
{
    change_cell_pointed_at(true, 0);  // dig (50, 49, 50)
    stand(50, 49, 50, north);         // and walk in
    const std::vector<unsigned char> before = state();
    undo_edit();
    EXPECT_EQ(state(), before) << "the undo waits";
    stand(50, 50, 50, north);
    undo_edit();
    EXPECT_EQ(dungeon_map[cell_index(50, 49, 50)], 1) << "once the walker has moved, it goes";
    redo_edit();
    undo_edit();
    // The same for a redo of a fill.
    dungeon_map[cell_index(50, 49, 50)] = 0;
    forget_edits();
    change_cell_pointed_at(false, 0);  // fill (50, 49, 50)
    undo_edit();
    stand(50, 49, 50, south);
    redo_edit();
    EXPECT_EQ(dungeon_map[cell_index(50, 49, 50)], 0);
}

TEST_F(cell_edits, the_history_keeps_its_newest_edits_and_knows_the_saved_map)
{
    EXPECT_FALSE(edits_unsaved());
    change_cell_pointed_at(true, 0);
    EXPECT_TRUE(edits_unsaved());
    edits_saved();
    EXPECT_FALSE(edits_unsaved());
    undo_edit();
    EXPECT_TRUE(edits_unsaved()) << "undone past the save";
    redo_edit();
    EXPECT_FALSE(edits_unsaved()) << "back at the saved map";

    // More edits than the history holds: the oldest go, the newest all undo.
    for (int i = 0; i < edit_history_size + 10; ++i)
        toggle_flag_pointed_at(0);
    const int flagged = (edit_history_size + 10) % 2;
    EXPECT_EQ(flag_map[cell_index(50, 49, 50)], flagged);
    for (int i = 0; i < edit_history_size; ++i)
        undo_edit();
    EXPECT_EQ(flag_map[cell_index(50, 49, 50)], (10 % 2)) << "the ten oldest are kept in the map";
    EXPECT_TRUE(edits_unsaved()) << "the saved map fell out of the history";
    forget_edits();
    EXPECT_FALSE(edits_unsaved()) << "a load starts afresh";
}

// Only the cell pointed at changes, and only as the rules allow: the outer
// shell is never dug, filling takes the flag away, the walker's cell stays
// open whatever is filled, and off the map nothing changes.
TEST_F(cell_edits, digging_and_filling_change_only_the_cell_pointed_at)
{
    const int last = map_size - 1;
    const struct {
        const char *what;
        int x, y, level, facing;
        bool dig;  // else fill
        bool ahead_open, ahead_flagged;
        dig_outcome outcome;
        bool open_after, flagged_after;
    } cases[] = {
        {"dig rock", 10, 10, 10, north, true, false, false, dig_done, true, false},
        {"dig an open cell", 10, 10, 10, north, true, true, false, dig_nothing, true, false},
        {"dig keeps a flag", 10, 10, 10, east, true, true, true, dig_nothing, true, true},
        {"fill an open cell", 10, 10, 10, south, false, true, false, dig_done, false, false},
        {"fill takes the flag away", 10, 10, 10, west, false, true, true, dig_done, false, false},
        {"fill rock", 10, 10, 10, north, false, false, false, dig_nothing, false, false},
        {"dig column 0", 1, 10, 10, west, true, false, false, dig_outer_wall, false, false},
        {"dig the last column", last - 1, 10, 10, east, true, false, false, dig_outer_wall, false, false},
        {"dig row 0", 10, 1, 10, north, true, false, false, dig_outer_wall, false, false},
        {"dig the last row", 10, last - 1, 10, south, true, false, false, dig_outer_wall, false, false},
        {"dig next to the shell", 2, 10, 10, west, true, false, false, dig_done, true, false},
        // An open shell cell (a map file may hold one) may be filled: it
        // becomes rock, as the shell should be.
        {"fill an open shell cell", 1, 10, 10, west, false, true, false, dig_done, false, false},
    };
    for (const auto &c : cases) {
        std::memset(dungeon_map, 1, map_cells);
        std::memset(flag_map, 0, map_cells);
        dungeon_map[cell_index(c.x, c.y, c.level)] = 0;
        stand(c.x, c.y, c.level, c.facing);
        const int ahead = cell_index(c.x + facing_step[c.facing][0], c.y + facing_step[c.facing][1], c.level);
        dungeon_map[ahead] = c.ahead_open ? 0 : 1;
        flag_map[ahead] = c.ahead_flagged ? 1 : 0;
        std::vector<unsigned char> cells(dungeon_map, dungeon_map + map_cells);
        std::vector<unsigned char> flags(flag_map, flag_map + map_cells);

        EXPECT_EQ(c.outcome, change_cell_pointed_at(c.dig, 0)) << c.what;
        EXPECT_EQ(c.open_after, dungeon_map[ahead] == 0) << c.what;
        EXPECT_EQ(c.flagged_after, flag_map[ahead] == 1) << c.what;
        cells[ahead] = dungeon_map[ahead];
        flags[ahead] = flag_map[ahead];
        EXPECT_EQ(0, std::memcmp(cells.data(), dungeon_map, map_cells)) << c.what << ": another cell changed";
        EXPECT_EQ(0, std::memcmp(flags.data(), flag_map, map_cells)) << c.what << ": another flag changed";
        EXPECT_TRUE(cell_is_open(walker_x, walker_y, walker_level)) << c.what << ": the walker's cell";
    }
    // Levels 0 and the last, above and below, and out of the map.
    const struct {
        const char *what;
        int x, level;
        float pitch;
        dig_outcome outcome;
    } edges[] = {
        {"dig level 0", 10, 1, -45, dig_outer_wall},
        {"dig the last level", 10, map_levels - 2, 45, dig_outer_wall},
        {"off the map", 0, 10, 0, dig_off_map},
    };
    for (const auto &e : edges) {
        std::memset(dungeon_map, 1, map_cells);
        dungeon_map[cell_index(e.x, 10, e.level)] = 0;
        stand(e.x, 10, e.level, west);
        look_walker(0, e.pitch);
        const std::vector<unsigned char> cells(dungeon_map, dungeon_map + map_cells);
        EXPECT_EQ(e.outcome, change_cell_pointed_at(true, 0)) << e.what;
        if (e.outcome == dig_off_map) {
            EXPECT_EQ(dig_off_map, change_cell_pointed_at(false, 0)) << e.what;
        }
        EXPECT_EQ(0, std::memcmp(cells.data(), dungeon_map, map_cells)) << e.what;
    }
}

// The view points above or below past half its tilt, to a side past half
// its turn, else ahead; the edit goes there.
TEST_F(cell_edits, the_cell_pointed_at_follows_the_look)
{
    const struct {
        float yaw, pitch;
        int dx, dy, dl;
    } rows[] = {
        {0, 0, 0, -1, 0},   {0, 31, 0, 0, 1},  {0, -31, 0, 0, -1}, {0, 29, 0, -1, 0},
        {46, 0, 1, 0, 0},   {-46, 0, -1, 0, 0}, {44, 0, 0, -1, 0},  {80, 40, 0, 0, 1},
    };
    for (const auto &r : rows) {
        stand(50, 50, 50, north);
        look_walker(r.yaw, r.pitch);
        int x, y, level;
        cell_pointed_at(0, &x, &y, &level);
        EXPECT_EQ(x - 50, r.dx) << r.yaw << "," << r.pitch;
        EXPECT_EQ(y - 50, r.dy) << r.yaw << "," << r.pitch;
        EXPECT_EQ(level - 50, r.dl) << r.yaw << "," << r.pitch;
    }
    look_walker(0, 45);
    change_cell_pointed_at(true, 0);
    EXPECT_EQ(dungeon_map[cell_index(50, 50, 51)], 0) << "dug above";
}

}  // namespace

namespace {

// A box: rock dug and open cells filled across it in one step, but never
// the outer wall or the walker's cell; one undo gives back the map exactly.
TEST_F(cell_edits, a_box_is_one_step_that_spares_the_outer_wall_and_the_walker)
{
    // An open room of 3 x 3 round the walker, a flag in it.
    for (int y = 49; y <= 51; ++y)
        for (int x = 49; x <= 51; ++x)
            dungeon_map[cell_index(x, y, 50)] = 0;
    flag_map[cell_index(49, 49, 50)] = 1;
    const std::vector<unsigned char> before = state();
    const struct {
        map_box box;
        int level;
        bool dig;
        int changed;
    } rows[] = {
        {{48, 48, 52, 52}, 50, true, 25 - 9},   // the rock round the room
        {{48, 48, 52, 52}, 50, false, 9 - 1},   // the room but the walker's cell
        {{-5, -5, 2, 1}, 50, true, 2},          // only (1, 1) and (2, 1) lie inside the wall
        {{0, 0, map_size - 1, map_size - 1}, 0, true, 0},  // the bottom level is all wall
        {{10, 10, 12, 12}, map_levels, true, 0},           // no such level
    };
    for (const auto &r : rows) {
        ASSERT_EQ(change_box(r.box, r.level, r.dig), r.changed) << r.box.x0 << "," << r.box.y0 << " dig " << r.dig;
        if (r.changed > 0) {
            EXPECT_FALSE(state() == before);
            undo_edit();
        }
        EXPECT_TRUE(state() == before) << "one undo takes back the whole box";
    }
    EXPECT_EQ(dungeon_map[cell_index(walker_x, walker_y, walker_level)], 0);

    // A whole level dug, undone and done again, next to edits of one cell.
    change_cell_pointed_at(true, 0);
    const std::vector<unsigned char> one_dug = state();
    const int interior = (map_size - 2) * (map_size - 2);
    EXPECT_GT(change_box({0, 0, map_size - 1, map_size - 1}, 50, true), interior / 2);
    const std::vector<unsigned char> all_dug = state();
    for (int y = 0; y < map_size; ++y)
        EXPECT_EQ(dungeon_map[cell_index(0, y, 50)], 1) << "the outer wall stays, row " << y;
    undo_edit();
    EXPECT_TRUE(state() == one_dug);
    redo_edit();
    EXPECT_TRUE(state() == all_dug);
    undo_edit();
    undo_edit();
    EXPECT_TRUE(state() == before);

    // Undoing a dig waits while the walker stands in a cell it dug.
    change_box({48, 48, 52, 52}, 50, true);
    stand(52, 52, 50, north);
    const std::vector<unsigned char> dug = state();
    undo_edit();
    EXPECT_TRUE(state() == dug);
    stand(50, 50, 50, north);
    undo_edit();
    EXPECT_TRUE(state() == before);
}

// More boxes than the history has room for: the oldest go whole, the
// newest all undo.
TEST_F(cell_edits, big_boxes_push_the_oldest_steps_out_whole)
{
    const map_box level_box = {0, 0, map_size - 1, map_size - 1};
    const std::vector<unsigned char> before = state();
    change_box(level_box, 60, true);
    const std::vector<unsigned char> first = state();
    change_box(level_box, 61, true);
    undo_edit();
    EXPECT_TRUE(state() == first);
    undo_edit();
    EXPECT_TRUE(state() == first) << "the first box fell out of the history whole";
    EXPECT_FALSE(state() == before);
    redo_edit();
    undo_edit();
    EXPECT_TRUE(state() == first);
}

// Shift+Delete and Shift+Insert: from the cell pointed at, away from the
// walker, until the first cell already so, at most line_edit_cells.
TEST_F(cell_edits, a_line_runs_until_the_first_cell_already_so)
{
    const struct {
        int walker_row;
        int open_at;  // a row north of the walker made open, -1 for none
        bool dig;
        int changed;
    } rows[] = {
        {50, 45, true, 4},                 // rows 49 to 46 dug
        {50, -1, true, line_edit_cells},   // solid rock: 16 cells
        {50, 49, true, 0},                 // open ahead: nothing to dig
        {50, -1, false, 0},                // rock ahead: nothing to fill
        {5, -1, true, 4},                  // rows 4 to 1: row 0 is the outer wall
    };
    for (const auto &r : rows) {
        forget_edits();
        std::memset(dungeon_map, 1, map_cells);
        stand(50, r.walker_row, 50, north);
        dungeon_map[cell_index(50, r.walker_row, 50)] = 0;
        if (r.open_at >= 0)
            dungeon_map[cell_index(50, r.open_at, 50)] = 0;
        const std::vector<unsigned char> before = state();
        EXPECT_EQ(change_line_pointed_at(r.dig, 0), r.changed) << "walker row " << r.walker_row;
        for (int k = 1; k <= r.changed; ++k)
            EXPECT_EQ(dungeon_map[cell_index(50, r.walker_row - k, 50)], 0) << k;
        EXPECT_EQ(dungeon_map[cell_index(50, r.walker_row - r.changed - 1, 50)], r.open_at >= 0 ? 0 : 1);
        if (r.changed > 0) {
            undo_edit();
            EXPECT_TRUE(state() == before) << "one undo takes back the line";
        }
    }
    // A line filled goes back to the first rock.
    for (int k = 1; k <= 3; ++k)
        dungeon_map[cell_index(50, 5 - k, 50)] = 0;
    EXPECT_EQ(change_line_pointed_at(false, 0), 3);
    EXPECT_EQ(dungeon_map[cell_index(50, 4, 50)], 1);
}

}  // namespace
