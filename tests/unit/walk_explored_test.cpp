// What the walker has explored: the cells a frame marks, level by level,
// how the maps shade them, and what map/<n>.seen keeps, taken back or
// refused with a reason when it is not whole or lies beside another map.
#include <gtest/gtest.h>

#include <cstring>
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

// Drives the explored-cell bits, the map shades and the seen file through global state: the
// walker, the sight lists, the marks and the rock maps. Each test starts from solid rock with
// nothing explored and opens just the cells it needs. The file tests turn state into bytes with
// seen_companion.bytes, or build the bytes by hand with the small helpers further down, then clear
// or change the live state and hand the bytes to seen_companion.take. What comes back is read
// through cell_explored, cell_marks and cell_note, and the walker's place through a separate call,
// place_from_seen_file.
class automap : public file_folder_test {
  protected:
    void SetUp() override
    {
        // The base is set up before anything else, because the directory made next has a relative
        // path; TearDown undoes things in the reverse order.
        file_folder_test::SetUp();
        std::filesystem::create_directory("map");
        make_rock_maps();
        forget_explored();
        forget_marks();
        // The sight lists are globals, so counts left by an earlier test would make
        // note_seen_cells mark cells this test never handed over.
        sight_wall_count = sight_flag_count = 0;
    }
    void TearDown() override
    {
        free_rock_maps();
        file_folder_test::TearDown();
    }
    // Writes the map directly, past the edit history, and needs the maps that SetUp makes.
    static void open_cell(int x, int y, int level) { dungeon_map[cell_index(x, y, level)] = 0; }
};

TEST_F(automap, a_frame_marks_the_cells_handed_and_those_beside_the_walker)
{
    // The walker's cell and the two sight lists are all the input this test gives note_seen_cells,
    // so they are set before the call.
    walker_x = 50, walker_y = 60, walker_level = 70;
    sight_walls[0] = {55, 60, 70};
    sight_flags[0] = {50, 66, 70};
    sight_wall_count = sight_flag_count = 1;
    note_seen_cells();
    // The true rows take two opposite corners of the 3 x 3 x 3 block round the walker, then the
    // wall and the flag. The false rows lie two cells off, between walker and wall (54), or one
    // level above the wall (71), so a seen cell brings in neither its neighbours nor the cells on
    // the way to it.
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
    // Valid coordinates run from 0 to map_size - 1, so map_size is the first row outside, as -1 is
    // on the other side.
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
    // Open but not explored, right above an explored open cell: it has to stay unknown.
    open_cell(10, 10, 6);
    mark_explored(10, 10, 5);
    mark_explored(30, 30, 5);  // rock seen as a wall
    // Only a shared side counts as a border. (9, 10) touches the explored (10, 10) and shows as
    // rock; (11, 11) touches it only at a corner, and its open neighbour (11, 10) is unexplored,
    // so it stays unknown.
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
    // Without this the saved place would lie in rock, and take would give a reason where the test
    // expects an empty one.
    open_cell(walker_x, walker_y, walker_level);  // the place the file keeps
    // The first and last cells of the map, and 7 and 8, which fall on either side of a byte
    // boundary when eight cells share a byte.
    const int cells[][3] = {{0, 0, 0}, {7, 0, 0}, {8, 0, 0}, {199, 199, 199}, {100, 3, 42}};
    for (const auto &c : cells)
        mark_explored(c[0], c[1], c[2]);
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(0x1234567890abcdefull, &length);
    // Built with an explicit length, since the data is full of zero bytes that would end a C
    // string.
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    // The header is 8 bytes of magic and version, three 4-byte sizes and an 8-byte check: 28. One
    // bit for each of 200 x 200 x 200 cells makes 1000000 bytes. The place takes 24, and the two
    // counts, both zero here, take 4 each.
    EXPECT_EQ(whole.size(), 28u + 1000000u + 24u + 4u + 4u) << "no marks and no notes";
    EXPECT_EQ(whole.substr(0, 8), "UDASEEN4");
    // Bytes 8 to 27 are the sizes and the check, and the explored cells start at 28; everything
    // after them is dropped.
    const std::string version_2 = "UDASEEN2" + whole.substr(8, 20) + whole.substr(28, 1000000);
    // Takes 12 bytes instead of 20, the sizes without the check, so the explored cells start at
    // byte 20 of this file.
    const std::string version_1 = "UDASEEN1" + whole.substr(8, 12) + whole.substr(28, 1000000);

    for (const std::string &file : {whole, version_2, version_1}) {
        forget_explored();
        // A cell the file does not hold, to show that a load clears old cells and does not merge
        // with them.
        mark_explored(5, 5, 5);
        const companion_take taken = seen_companion.take(reinterpret_cast<const unsigned char *>(file.data()),
                                                         static_cast<DWORD>(file.size()), 0x1234567890abcdefull);
        EXPECT_TRUE(taken.taken) << file.substr(0, 8);
        EXPECT_STREQ(taken.reason, "") << file.substr(0, 8);
        for (const auto &c : cells)
            EXPECT_TRUE(cell_explored(c[0], c[1], c[2])) << c[0] << "," << c[1] << "," << c[2];
        EXPECT_FALSE(cell_explored(5, 5, 5)) << "a load replaces what was explored";
        // Cells 6 and 9 are the neighbours of 7 and 8; a bit order that differs between writing
        // and reading would light up cells like these.
        EXPECT_FALSE(cell_explored(6, 0, 0));
        EXPECT_FALSE(cell_explored(9, 0, 0));
    }
}

// Version 3 keeps where the walker stood and how it looked, the marks and
// the notes; version 4 notes of up to 80 letters.
TEST_F(automap, the_seen_file_keeps_the_place_the_marks_and_the_notes)
{
    open_cell(60, 61, 62);
    walker_x = 60, walker_y = 61, walker_level = 62, walker_facing = west;
    look_walker(20.0f, -10.0f);
    toggle_mark(1, 2, 3, mark_danger);
    // A second kind on the same cell adds to the first, so both are expected back together.
    toggle_mark(1, 2, 3, mark_way);
    toggle_mark(199, 199, 199, mark_way);
    ASSERT_TRUE(set_note(4, 5, 6, "STAIRS GO DOWN HERE"));
    // The longest note allowed, to test the upper limit of what is written and read.
    ASSERT_TRUE(set_note(7, 8, 9, std::string(note_chars, 'z').c_str()));
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(9, &length);
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    // Marks, look and position are all changed after the bytes were copied, so the values compared
    // below can come only from the file.
    forget_marks();
    settle_walker();
    walker_x = walker_y = walker_level = 100;

    const companion_take taken =
        seen_companion.take(reinterpret_cast<const unsigned char *>(whole.data()), length, 9);
    ASSERT_TRUE(taken.taken);
    EXPECT_STREQ(taken.reason, "");
    int x, y, level, facing;
    float yaw, pitch;
    // An ASSERT, because the six variables are uninitialised and may be read only if the call
    // filled them in.
    ASSERT_EQ(place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch), seen_place_kept);
    EXPECT_EQ((std::vector<int>{x, y, level, facing}), (std::vector<int>{60, 61, 62, west}));
    EXPECT_FLOAT_EQ(yaw, 20.0f);
    EXPECT_FLOAT_EQ(pitch, -10.0f);
    EXPECT_EQ(place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch), seen_place_none) << "handed over once";
    EXPECT_EQ(cell_marks(1, 2, 3), mark_danger | mark_way);
    EXPECT_EQ(cell_marks(199, 199, 199), mark_way);
    EXPECT_STREQ(cell_note(4, 5, 6), "STAIRS GO DOWN HERE");
    EXPECT_EQ(std::string(cell_note(7, 8, 9)), std::string(note_chars, 'z'));
    EXPECT_EQ(cell_note(1, 2, 3), nullptr);
    EXPECT_FALSE(marks_unsaved()) << "what was loaded is what the file holds";
}

// A version 3 file written byte by byte: the header with check 9, the
// explored cells (cell 0 only), then the parts given as they are.
std::string le32(uint32_t v)
{
    std::string out(4, '\0');
    // Lowest byte first: 1000 is 0x3E8 and gives E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

// Versions 3 and 4 share this layout, so the version digit alone selects the note length that take
// accepts.
std::string seen_v3(const std::string &place, const std::string &marks, const std::string &notes,
                    char version = '3')
{
    // The 64-bit check is written as two halves, low 9 and high 0, and must equal the 9 that the
    // test passes to take.
    std::string file = std::string("UDASEEN") + version + le32(200) + le32(200) + le32(200) + le32(9) + le32(0);
    std::string explored(1000000, '\0');
    // The lowest bit of the first byte is cell (0, 0, 0).
    explored[0] = 1;
    return file + explored + place + marks + notes;
}

// Six 4-byte fields, 24 bytes in all. The last two are yaw and pitch, where four zero bytes read
// as 0.0f. A facing of -1 is stored as FF FF FF FF.
std::string place_at(int x, int y, int level, int facing)
{
    return le32(x) + le32(y) + le32(level) + le32(static_cast<uint32_t>(facing)) + le32(0) + le32(0);
}

// A record of 5 bytes: the cell index, then one byte with the kinds as bits.
std::string mark(int index, unsigned char kinds) { return le32(index) + std::string(1, static_cast<char>(kinds)); }

// A record of the cell index, one length byte and the letters with no end mark. The text must stay
// under 256 letters to fit the length byte; a NUL inside it is kept and counted.
std::string note(int index, const std::string &text)
{
    return le32(index) + std::string(1, static_cast<char>(text.size())) + text;
}

// What can be taken is taken, and the reason names what was not: a place
// that cannot be stood in (the walker goes to the start cell), a bad mark or
// note (each left out alone), a file cut short (what comes before the cut
// is kept), bytes past the end.
TEST_F(automap, a_damaged_seen_file_gives_what_it_can_and_names_what_it_left_out)
{
    // The only open cell, so (11, 10, 10) in the rows below is rock.
    open_cell(10, 10, 10);
    const int open = cell_index(10, 10, 10);
    const std::string good_place = place_at(10, 10, 10, east);
    const std::string two_marks = le32(2) + mark(open, mark_danger) + mark(5, mark_way);
    const std::string two_notes = le32(2) + note(open, "HERE") + note(7, "THERE");
    const std::string whole = seen_v3(good_place, two_marks, two_notes);
    // The first mark and first note belong to the open cell, the second ones to cells 5 and 7, so
    // each row shows that one bad record does not cost its neighbour. Index 8000000 is the first
    // past the map, whose last cell is 7999999. The cuts fall 10 bytes into the 24 of the place, 2
    // bytes into the second mark (after 4 of count and 5 of the first mark), and one byte before
    // the end of the last note.
    const struct {
        const char *what;
        std::string file;
        const char *reason;
        seen_place place;
        bool first_mark, second_mark, first_note, second_note;
    } rows[] = {
        {"whole", whole, "", seen_place_kept, true, true, true, true},
        {"the place in rock", seen_v3(place_at(11, 10, 10, east), two_marks, two_notes),
         "saved place in rock: start cell used", seen_place_unusable, true, true, true, true},
        {"the place out of the map", seen_v3(place_at(200, 10, 10, east), two_marks, two_notes),
         "saved place out of the map: start cell used", seen_place_unusable, true, true, true, true},
        {"facing -1", seen_v3(place_at(10, 10, 10, -1), two_marks, two_notes),
         "saved facing unknown: start cell used", seen_place_unusable, true, true, true, true},
        {"facing 4", seen_v3(place_at(10, 10, 10, 4), two_marks, two_notes), "saved facing unknown: start cell used",
         seen_place_unusable, true, true, true, true},
        {"a mark of no kind", seen_v3(good_place, le32(2) + mark(open, 0) + mark(5, mark_way), two_notes),
         "left out: 1 bad mark", seen_place_kept, false, true, true, true},
        {"a mark of an unknown kind", seen_v3(good_place, le32(2) + mark(open, 8) + mark(5, mark_way), two_notes),
         "left out: 1 bad mark", seen_place_kept, false, true, true, true},
        {"a mark past the map", seen_v3(good_place, le32(2) + mark(open, 1) + mark(8000000, 2), two_notes),
         "left out: 1 mark out of the map", seen_place_kept, true, false, true, true},
        {"a note past the map", seen_v3(good_place, two_marks, le32(2) + note(8000000, "HERE") + note(7, "THERE")),
         "left out: 1 note out of the map", seen_place_kept, true, true, false, true},
        {"an empty note", seen_v3(good_place, two_marks, le32(2) + note(open, "") + note(7, "THERE")),
         "left out: 1 empty note", seen_place_kept, true, true, false, true},
        {"a note of 25 letters",
         seen_v3(good_place, two_marks, le32(2) + note(open, std::string(25, 'a')) + note(7, "THERE")),
         "left out: 1 note over 24 letters", seen_place_kept, true, true, false, true},
        {"a note of 80 letters in version 4",
         seen_v3(good_place, two_marks, le32(2) + note(open, std::string(80, 'a')) + note(7, "THERE"), '4'), "",
         seen_place_kept, true, true, true, true},
        {"a note of 81 letters in version 4",
         seen_v3(good_place, two_marks, le32(2) + note(open, std::string(81, 'a')) + note(7, "THERE"), '4'),
         "left out: 1 note over 80 letters", seen_place_kept, true, true, false, true},
        {"a NUL in a note", seen_v3(good_place, two_marks, le32(2) + note(open, std::string("HE\0E", 4)) + note(7, "THERE")),
         "left out: 1 note with a NUL", seen_place_kept, true, true, false, true},
        {"two troubles", seen_v3(good_place, le32(2) + mark(open, 0) + mark(5, mark_way),
                                 le32(2) + note(open, "HERE") + note(8000000, "THERE")),
         "left out: 1 bad mark, 1 note out of the map", seen_place_kept, false, true, true, false},
        {"cut in the place", whole.substr(0, 1000028 + 10), "cut short: place, marks and notes left out",
         seen_place_none, false, false, false, false},
        {"cut in the marks", seen_v3(good_place, two_marks.substr(0, 4 + 5 + 2), ""),
         "cut short: notes and some marks left out", seen_place_kept, true, false, false, false},
        {"cut in the notes", whole.substr(0, whole.size() - 1), "cut short: some notes left out", seen_place_kept,
         true, true, true, false},
        {"a byte past the notes", whole + "x", "bytes past the end ignored", seen_place_kept, true, true, true, true},
    };
    int x, y, level, facing;
    float yaw, pitch;
    int cell_x, cell_y, cell_level;
    // The second mark is given by index, while cell_marks wants coordinates.
    cell_at_index(5, &cell_x, &cell_y, &cell_level);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        forget_explored();
        forget_marks();
        // A mark no file here holds; it must be gone even when the file is cut before its marks.
        toggle_mark(9, 9, 9, mark_way);
        const companion_take taken = seen_companion.take(reinterpret_cast<const unsigned char *>(r.file.data()),
                                                         static_cast<DWORD>(r.file.size()), 9);
        // Damage after the explored cells never refuses the file; it only shows in the reason.
        EXPECT_TRUE(taken.taken);
        EXPECT_STREQ(r.reason, taken.reason);
        EXPECT_TRUE(cell_explored(0, 0, 0)) << "the explored cells are taken";
        // Asked on every row, which also uses up the place before the next file is taken.
        EXPECT_EQ(place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch), r.place);
        EXPECT_EQ(cell_marks(9, 9, 9), 0) << "the marks are the file's";
        EXPECT_EQ(cell_marks(10, 10, 10) & mark_danger, r.first_mark ? mark_danger : 0);
        EXPECT_EQ(cell_marks(cell_x, cell_y, cell_level) & mark_way, r.second_mark ? mark_way : 0);
        EXPECT_EQ(cell_note(10, 10, 10) != nullptr, r.first_note);
        EXPECT_EQ(cell_note(7, 0, 0) != nullptr, r.second_note);
        // The longest reasons in the table have 43 letters, such as the one for a place out of the
        // map.
        EXPECT_LE(strlen(taken.reason), 49u) << "fits the message line after \"Map n loaded; \"";
    }
    forget_marks();
    ASSERT_TRUE(set_note(4, 5, 6, std::string(24, 'y').c_str()));
    DWORD length = 0;
    const unsigned char *short_bytes = seen_companion.bytes(9, &length);
    std::string v3_short(reinterpret_cast<const char *>(short_bytes), length);
    // Byte 7 is the version digit after the seven letters of the magic. The note has 24 letters,
    // the most version 3 allows, so the rest of the file can stay as written.
    v3_short[7] = '3';
    forget_marks();
    const companion_take v3 = seen_companion.take(reinterpret_cast<const unsigned char *>(v3_short.data()), length, 9);
    EXPECT_TRUE(v3.taken);
    EXPECT_EQ(std::string(cell_note(4, 5, 6)), std::string(24, 'y')) << "a version 3 file's notes";
}

TEST_F(automap, a_seen_file_of_another_map_or_not_whole_is_not_taken)
{
    // The one cell the file holds; finding it explored after a refusal would mean the file had
    // been partly taken.
    mark_explored(1, 2, 3);
    const uint64_t check = 77;
    DWORD length = 0;
    const unsigned char *bytes = seen_companion.bytes(check, &length);
    const std::string whole(reinterpret_cast<const char *>(bytes), length);
    std::string other_size = whole;
    // The low byte of the first size, turning 200 into 100.
    other_size[8] = 100;
    std::string bad_magic = whole;
    bad_magic[0] = 'X';
    std::string future = whole;
    future[7] = '9';
    // The cuts fall within the magic (bytes 0 to 7), the sizes (8 to 19), the check (20 to 27) and
    // the explored cells. A short file counts as cut only while its bytes agree with the magic:
    // four right letters are "cut short", but "BMP" is another kind of file.
    const struct {
        const char *name;
        std::string content;
        uint64_t check;
        const char *reason;
    } rows[] = {
        {"empty", "", check, "Explored cells: cut short"},
        {"cut in the magic", whole.substr(0, 4), check, "Explored cells: cut short"},
        {"cut in the size", whole.substr(0, 10), check, "Explored cells: cut short"},
        {"cut in the check", whole.substr(0, 24), check, "Explored cells: cut short"},
        {"cut in the explored cells", whole.substr(0, 500000), check, "Explored cells: cut short"},
        {"another kind of file", bad_magic, check, "Explored cells: not such a file"},
        {"another kind, short", "BMP", check, "Explored cells: not such a file"},
        {"a version to come", future, check, "Explored cells: unknown version"},
        {"another map size", other_size, check, "Explored cells: other map size"},
        {"beside another map", whole, check + 1, "Explored cells of another map: ignored"},
    };
    for (const auto &r : rows) {
        forget_explored();
        mark_explored(9, 9, 9);
        const companion_take taken = seen_companion.take(reinterpret_cast<const unsigned char *>(r.content.data()),
                                                         static_cast<DWORD>(r.content.size()), r.check);
        EXPECT_FALSE(taken.taken) << r.name;
        EXPECT_STREQ(r.reason, taken.reason) << r.name;
        // The file has to be checked whole up to the end of its explored cells before the live
        // ones are touched; copying while reading would lose this cell on the row cut at 500000.
        EXPECT_TRUE(cell_explored(9, 9, 9)) << r.name << ": what was explored is kept";
        EXPECT_FALSE(cell_explored(1, 2, 3)) << r.name << ": nothing of the file is taken";
    }
}

}  // namespace
