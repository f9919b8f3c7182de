// What the walker has explored: the cells a frame marks, level by level,
// how the maps shade them, and what map/<n>.seen keeps, taken back or
// refused with a reason when it is not whole or lies beside another map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_folder.h"
#include "support/rock_maps.h"
#include "walk/explored.h"
#include "walk/marks.h"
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
        forget_marks();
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
// explored cells, from a file of this map's check, or of the older versions
// (1 had no check, 2 no place, marks or notes).
TEST_F(automap, the_seen_file_brings_back_exactly_what_was_explored)
{
    const int cells[][3] = {{0, 0, 0}, {7, 0, 0}, {8, 0, 0}, {199, 199, 199}, {100, 3, 42}};
    for (const auto &c : cells)
        mark_explored(c[0], c[1], c[2]);
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(0x1234567890abcdefull, &length);
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    EXPECT_EQ(whole.size(), 28u + 1000000u + 24u + 4u + 4u) << "no marks and no notes";
    EXPECT_EQ(whole.substr(0, 8), "UDASEEN4");
    const std::string version_2 = "UDASEEN2" + whole.substr(8, 20) + whole.substr(28, 1000000);
    const std::string version_1 = "UDASEEN1" + whole.substr(8, 12) + whole.substr(28, 1000000);

    for (const std::string &file : {whole, version_2, version_1}) {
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

// Version 3 keeps where the walker stood and how it looked, the marks and
// the notes (version 4 longer notes); damaged, none of it is taken.
TEST_F(automap, the_seen_file_keeps_the_place_the_marks_and_the_notes)
{
    open_cell(60, 61, 62);
    walker_x = 60, walker_y = 61, walker_level = 62, walker_facing = west;
    look_walker(20.0f, -10.0f);
    toggle_mark(1, 2, 3, mark_danger);
    toggle_mark(1, 2, 3, mark_way);
    toggle_mark(199, 199, 199, mark_way);
    ASSERT_TRUE(set_note(4, 5, 6, "STAIRS GO DOWN HERE"));
    ASSERT_TRUE(set_note(7, 8, 9, std::string(note_chars, 'z').c_str()));
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(9, &length);
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    forget_marks();
    settle_walker();
    walker_x = walker_y = walker_level = 100;

    ASSERT_EQ(nullptr, seen_companion.take(reinterpret_cast<const unsigned char *>(whole.data()), length, 9));
    int x, y, level, facing;
    float yaw, pitch;
    ASSERT_TRUE(place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch));
    EXPECT_EQ((std::vector<int>{x, y, level, facing}), (std::vector<int>{60, 61, 62, west}));
    EXPECT_FLOAT_EQ(yaw, 20.0f);
    EXPECT_FLOAT_EQ(pitch, -10.0f);
    EXPECT_FALSE(place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch)) << "handed over once";
    EXPECT_EQ(cell_marks(1, 2, 3), mark_danger | mark_way);
    EXPECT_EQ(cell_marks(199, 199, 199), mark_way);
    EXPECT_STREQ(cell_note(4, 5, 6), "STAIRS GO DOWN HERE");
    EXPECT_EQ(std::string(cell_note(7, 8, 9)), std::string(note_chars, 'z'));
    EXPECT_EQ(cell_note(1, 2, 3), nullptr);
    EXPECT_FALSE(marks_unsaved()) << "what was loaded is what the file holds";

    // The marks and notes follow the explored cells and the place.
    const size_t extras = 28 + 1000000 + 24;
    std::string bad_index = whole, bad_kind = whole, long_note = whole, nul_in_note = whole;
    bad_index[extras + 4 + 3] = '\x7f';  // the first mark's index, far past the map
    bad_kind[extras + 4 + 4] = 8;
    const size_t notes = extras + 4 + 2 * 5;
    long_note[notes + 4 + 4] = static_cast<char>(note_chars + 1);
    nul_in_note[notes + 4 + 5 + 2] = '\0';
    // Version 3 held notes of up to 24 characters, and is read as it was.
    std::string v3_long = whole;
    v3_long[7] = '3';
    const struct {
        const char *name;
        std::string content;
    } rows[] = {
        {"a version 3 note past 24", v3_long},
        {"a mark past the map", bad_index}, {"a mark of no kind", bad_kind},   {"a note too long", long_note},
        {"a note with a NUL", nul_in_note}, {"cut in the notes", whole.substr(0, whole.size() - 1)},
        {"a byte past the notes", whole + "x"},
    };
    for (const auto &r : rows) {
        forget_marks();
        toggle_mark(9, 9, 9, mark_way);
        const char *reason = seen_companion.take(reinterpret_cast<const unsigned char *>(r.content.data()),
                                                 static_cast<DWORD>(r.content.size()), 9);
        EXPECT_STREQ(reason ? reason : "(taken)", "Explored cells: wrong length") << r.name;
        EXPECT_EQ(cell_marks(9, 9, 9), mark_way) << r.name << ": the marks are as they were";
        EXPECT_FALSE(place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch)) << r.name;
    }
    forget_marks();
    ASSERT_TRUE(set_note(4, 5, 6, std::string(24, 'y').c_str()));
    const unsigned char *short_bytes = seen_companion.bytes(9, &length);
    std::string v3_short(reinterpret_cast<const char *>(short_bytes), length);
    v3_short[7] = '3';
    forget_marks();
    EXPECT_EQ(nullptr, seen_companion.take(reinterpret_cast<const unsigned char *>(v3_short.data()), length, 9));
    EXPECT_EQ(std::string(cell_note(4, 5, 6)), std::string(24, 'y')) << "a version 3 file's notes";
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
