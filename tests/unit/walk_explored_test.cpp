// What the walker has explored: the cells a frame marks, level by level,
// how the maps shade them, and what map/<n>.seen keeps, taken back or
// refused with a reason when it is not whole or lies beside another map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_folder.h"
#include "support/rock_maps.h"
#include "walk/explored.h"
#include "walk/seen_file.h"
#include "walk/sight.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

class automap : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        std::filesystem::create_directory("map");
        make_rock_maps();
        forget_explored();
        sight_wall_count = sight_flag_count = 0;
    }
    void TearDown() override
    {
        free_rock_maps();
        file_folder_test::TearDown();
    }
    static void open_cell(int x, int y, int level) { dungeon_map[cell_index(x, y, level)] = 0; }
};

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

// What a save keeps beside the map, and what a load takes back: exactly the
// explored cells, from a file of this map's check, or of the older version
// that had none.
TEST_F(automap, the_seen_file_brings_back_exactly_what_was_explored)
{
    const int cells[][3] = {{0, 0, 0}, {7, 0, 0}, {8, 0, 0}, {199, 199, 199}, {100, 3, 42}};
    for (const auto &c : cells)
        mark_explored(c[0], c[1], c[2]);
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(0x1234567890abcdefull, &length);
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    EXPECT_EQ(whole.size(), 28u + 1000000u);
    EXPECT_EQ(whole.substr(0, 8), "UDASEEN2");
    // Version 1: the same without the map's check.
    const std::string version_1 = "UDASEEN1" + whole.substr(8, 12) + whole.substr(28);

    for (const std::string &file : {whole, version_1}) {
        forget_explored();
        mark_explored(5, 5, 5);
        EXPECT_EQ(nullptr, seen_companion.take(reinterpret_cast<const unsigned char *>(file.data()),
                                                   static_cast<DWORD>(file.size()), 0x1234567890abcdefull))
            << file.substr(0, 8);
        for (const auto &c : cells)
            EXPECT_TRUE(cell_explored(c[0], c[1], c[2])) << c[0] << "," << c[1] << "," << c[2];
        EXPECT_FALSE(cell_explored(5, 5, 5)) << "a load replaces what was explored";
        EXPECT_FALSE(cell_explored(6, 0, 0));
        EXPECT_FALSE(cell_explored(9, 0, 0));
    }
}

TEST_F(automap, a_seen_file_of_another_map_or_not_whole_is_not_taken)
{
    mark_explored(1, 2, 3);
    const uint64_t check = 77;
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(check, &length);
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    std::string other_size = whole;
    other_size[8] = 100;
    std::string bad_magic = whole;
    bad_magic[0] = 'X';
    std::string future = whole;
    future[7] = '9';
    const struct {
        const char *name;
        std::string content;
        uint64_t check;
        const char *reason;
    } rows[] = {
        {"empty", "", check, "Explored cells: not such a file"},
        {"another kind of file", bad_magic, check, "Explored cells: not such a file"},
        {"a version to come", future, check, "Explored cells: not such a file"},
        {"another map size", other_size, check, "Explored cells: other map size"},
        {"cut short", whole.substr(0, whole.size() - 1), check, "Explored cells: wrong length"},
        {"a byte too long", whole + "x", check, "Explored cells: wrong length"},
        {"beside another map", whole, check + 1, "Explored cells of another map: ignored"},
    };
    for (const auto &r : rows) {
        forget_explored();
        mark_explored(9, 9, 9);
        const char *reason = seen_companion.take(reinterpret_cast<const unsigned char *>(r.content.data()),
                                                     static_cast<DWORD>(r.content.size()), r.check);
        EXPECT_STREQ(r.reason, reason ? reason : "(taken)") << r.name;
        EXPECT_TRUE(cell_explored(9, 9, 9)) << r.name << ": what was explored is kept";
        EXPECT_FALSE(cell_explored(1, 2, 3)) << r.name << ": nothing of the file is taken";
    }
}

}  // namespace
