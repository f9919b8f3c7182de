// What the walker has explored: the cells a frame marks, level by level,
// how the maps shade them, and map/<n>.seen kept, read back, or ignored
// with a reason when it is missing or not whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_folder.h"
#include "support/rock_maps.h"
#include "walk/automap.h"
#include "walk/sight.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

// Gives the tests rock maps, a map folder for the seen files, and a walker that has explored
// nothing. Tests open cells in dungeon_map, mark cells directly or through note_seen_cells, and
// read the result back as explored cells, shades or files.
class automap : public file_folder_test {
  protected:
    void SetUp() override
    {
        // The base comes first: the relative path below depends on the folder in use at that
        // moment.
        file_folder_test::SetUp();
        std::filesystem::create_directory("map");
        make_rock_maps();
        forget_explored();
        // The sight lists are globals; zero counts drop whatever an earlier test handed over,
        // though the entries stay in the arrays.
        sight_wall_count = sight_flag_count = 0;
    }
    void TearDown() override
    {
        free_rock_maps();
        file_folder_test::TearDown();
    }
    // Opens the cell in the map only and leaves it unexplored, so that tests can tell the two
    // apart.
    static void open_cell(int x, int y, int level) { dungeon_map[cell_index(x, y, level)] = 0; }
};

// The walker's own block reaches one cell each way, diagonals and levels included: (49, 59, 69) is
// marked, (52, 60, 70) is not. A cell handed over as wall or flag marks itself alone, so (54, 60,
// 70) and (55, 60, 71) stay unexplored.
TEST_F(automap, a_frame_marks_the_cells_handed_and_those_beside_the_walker)
{
    walker_x = 50, walker_y = 60, walker_level = 70;
    sight_walls[0] = {55, 60, 70};
    sight_flags[0] = {50, 66, 70};
    sight_wall_count = sight_flag_count = 1;
    note_seen_cells();
    const struct {
        int x, y, level;
        bool explored;
    } rows[] = {
        {50, 60, 70, true},  {49, 59, 69, true},  {51, 61, 71, true},  {55, 60, 70, true},
        {50, 66, 70, true},  {52, 60, 70, false}, {50, 60, 72, false}, {50, 60, 68, false},
        {54, 60, 70, false}, {55, 60, 71, false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.explored, cell_explored(r.x, r.y, r.level)) << r.x << "," << r.y << "," << r.level;
    // Outside the map nothing is kept and nothing breaks.
    mark_explored(-1, 0, 0);
    // map_size is the first row past the edge. Without a range check, an index of level * 40000 +
    // y * 200 + x would turn (0, 200, 0) into the cell (0, 0, 1).
    mark_explored(0, map_size, 0);
    EXPECT_FALSE(cell_explored(-1, 0, 0));
    EXPECT_FALSE(cell_explored(0, 0, map_levels));
    forget_explored();
    EXPECT_FALSE(cell_explored(50, 60, 70));
}

// Open cells show once explored; rock once it was seen or borders an
// explored open cell on the same level; a cell of another level never
// borrows from this one.
TEST_F(automap, shades_follow_the_explored_cells_of_each_level)
{
    // Of the three open cells only the first gets explored. The second touches it but is not rock,
    // so it stays unknown instead of borrowing a shade; the third lies straight above it and stays
    // unknown too.
    open_cell(10, 10, 5);
    open_cell(11, 10, 5);
    open_cell(10, 10, 6);
    mark_explored(10, 10, 5);
    mark_explored(30, 30, 5);  // rock seen as a wall
    const struct {
        int x, y, level;
        map_shade shade;
    } rows[] = {
        {10, 10, 5, shade_open},    {11, 10, 5, shade_unknown}, {9, 10, 5, shade_rock},
        {10, 11, 5, shade_rock},    {11, 11, 5, shade_unknown}, {10, 10, 6, shade_unknown},
        {10, 10, 4, shade_unknown}, {30, 30, 5, shade_rock},    {-1, 10, 5, shade_unknown},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.shade, explored_shade(r.x, r.y, r.level)) << r.x << "," << r.y << "," << r.level;
}

TEST_F(automap, a_seen_file_brings_back_exactly_what_was_explored)
{
    // The first and last cells of the map, and two on either side of a multiple of eight; their
    // neighbours 6 and 9 must come back unexplored.
    const int cells[][3] = {{0, 0, 0}, {7, 0, 0}, {8, 0, 0}, {199, 199, 199}, {100, 3, 42}};
    for (const auto &c : cells)
        mark_explored(c[0], c[1], c[2]);
    ASSERT_TRUE(save_explored(4)) << explored_file_reason;
    EXPECT_TRUE(std::filesystem::exists("map/4.seen"));
    EXPECT_FALSE(std::filesystem::exists("map/4.seen.tmp"));
    forget_explored();
    // A cell that is not in the file shows whether the load replaces the explored cells or merely
    // adds to them.
    mark_explored(5, 5, 5);
    ASSERT_TRUE(load_explored(4)) << explored_file_reason;
    EXPECT_STREQ("", explored_file_reason);
    for (const auto &c : cells)
        EXPECT_TRUE(cell_explored(c[0], c[1], c[2])) << c[0] << "," << c[1] << "," << c[2];
    EXPECT_FALSE(cell_explored(5, 5, 5)) << "a load replaces what was explored";
    EXPECT_FALSE(cell_explored(6, 0, 0));
    EXPECT_FALSE(cell_explored(9, 0, 0));
}

TEST_F(automap, a_missing_or_broken_seen_file_is_ignored_with_a_reason)
{
    mark_explored(1, 2, 3);
    ASSERT_TRUE(save_explored(0));
    // The damaged files are made from a real save in slot 0 and loaded from slot 1, so each
    // differs from a good file only by its one change.
    const std::string whole = get("map/0.seen");
    std::string other_size = whole;
    other_size[8] = 100;
    std::string bad_magic = whole;
    bad_magic[0] = 'X';
    const struct {
        const char *name;
        bool present;
        std::string content;
        const char *reason;
    } rows[] = {
        {"missing", false, "", "No explored cells kept"},
        {"empty", true, "", "Explored cells: not such a file"},
        {"another kind of file", true, bad_magic, "Explored cells: not such a file"},
        {"another map size", true, other_size, "Explored cells: other map size"},
        {"cut short", true, whole.substr(0, whole.size() - 1), "Explored cells: wrong length"},
        {"a byte too long", true, whole + "x", "Explored cells: wrong length"},
    };
    for (const auto &r : rows) {
        std::filesystem::remove("map/1.seen");
        if (r.present)
            put("map/1.seen", r.content);
        forget_explored();
        // This cell is not in the file and (1, 2, 3) is, so a refused load must leave the first
        // explored and the second not.
        mark_explored(9, 9, 9);
        EXPECT_FALSE(load_explored(1)) << r.name;
        EXPECT_STREQ(r.reason, explored_file_reason) << r.name;
        EXPECT_TRUE(cell_explored(9, 9, 9)) << r.name << ": what was explored is kept";
        EXPECT_FALSE(cell_explored(1, 2, 3)) << r.name << ": nothing of the file is taken";
    }
}

TEST_F(automap, a_save_that_cannot_write_keeps_the_old_file)
{
    mark_explored(1, 1, 1);
    ASSERT_TRUE(save_explored(2));
    const std::string before = get("map/2.seen");
    // A folder where the temporary file would go stops the write.
    std::filesystem::create_directory("map/2.seen.tmp");
    // One more explored cell, so that a write that did get through would change the file's bytes.
    mark_explored(2, 2, 2);
    EXPECT_FALSE(save_explored(2));
    EXPECT_STREQ("Cannot write explored cells", explored_file_reason);
    EXPECT_EQ(before, get("map/2.seen"));
    std::filesystem::remove("map/2.seen.tmp");
    std::filesystem::remove_all("map");
    // The save does not create the folder itself; it reports failure.
    EXPECT_FALSE(save_explored(3)) << "no map folder";
}

}  // namespace
