// The list of notes: the walker's level first, then by levels away, then by
// distance; narrowed by the text typed, whatever the case of its letters
// (accented ones of Windows-1252 too); one row chosen, kept in the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rock_maps.h"
#include "walk/marks.h"
#include "walk/note_editor.h"
#include "walk/note_list.h"

namespace {

class note_list : public ::testing::Test {
  protected:
    void SetUp() override
    {
        make_rock_maps();
        forget_marks();
    }
    void TearDown() override { free_rock_maps(); }

    static std::string listed()
    {
        std::string out;
        for (int i = 0; i < listed_note_count(); ++i)
            out += std::string(i ? ", " : "") + listed_note_at(i).text;
        return out;
    }
    static void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            type_note_filter(*c);
    }
};

TEST_F(note_list, lists_the_walkers_level_first_then_by_levels_away_then_by_distance)
{
    // The walker at (100, 100) on level 50; notes made in no useful order.
    const struct {
        int x, y, level;
        const char *text;
    } notes[] = {
        {100, 100, 52, "two up, overhead"}, {130, 100, 50, "here, 30 east"}, {100, 101, 49, "one down, 1 away"},
        {100, 90, 50, "here, 10 north"},    {100, 100, 50, "here, underfoot"}, {95, 95, 51, "one up, 7 away"},
        {0, 0, 0, "far below"},              {93, 100, 50, "here, 7 west"},     {107, 100, 50, "here, 7 east"},
    };
    for (const auto &n : notes)
        ASSERT_TRUE(set_note(n.x, n.y, n.level, n.text));
    list_notes_from(100, 100, 50);
    // Ties in distance go by cell order: west before east on a row.
    EXPECT_EQ("here, underfoot, here, 7 west, here, 7 east, here, 10 north, here, 30 east, one down, 1 away, "
              "one up, 7 away, two up, overhead, far below",
              listed());
    const listed_note first_away = listed_note_at(5);
    EXPECT_EQ(100, first_away.x);
    EXPECT_EQ(101, first_away.y);
    EXPECT_EQ(49, first_away.level);
    EXPECT_EQ(0, chosen_note_row());

    // Up and Down stay within the list.
    const struct {
        int by, want;
    } moves[] = {{-1, 0}, {+1, 1}, {+3, 4}, {+100, 8}, {+1, 8}, {-2, 6}, {-100, 0}};
    for (const auto &m : moves) {
        move_note_choice(m.by);
        EXPECT_EQ(m.want, chosen_note_row()) << "moved by " << m.by;
    }

    // No notes: nothing chosen, and moves do nothing.
    forget_marks();
    list_notes_from(100, 100, 50);
    EXPECT_EQ(0, listed_note_count());
    move_note_choice(+1);
    EXPECT_EQ(-1, chosen_note_row());
}

TEST_F(note_list, narrows_to_the_notes_holding_the_text_typed_in_either_case)
{
    const char *const texts[] = {"Stairs DOWN", "down the well", "\xC9tage \xE9troit", "Stra\xDF" "e",
                                 "\x8A" "abac", "2 \xD7 2", "key here"};
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(set_note(10 + i, 10, 50, texts[i]));
    list_notes_from(10, 10, 50);
    ASSERT_EQ(7, listed_note_count());
    move_note_choice(+3);

    const struct {
        const char *typed;
        const char *want;
    } rows[] = {
        {"down", "Stairs DOWN, down the well"},
        {"DOWN", "Stairs DOWN, down the well"},
        {"s d", "Stairs DOWN"},
        {"\xE9tage", "\xC9tage \xE9troit"},  // small accented letters find capitals
        {"\xC9TROIT", "\xC9tage \xE9troit"},  // and the other way round
        {"etage", ""},                        // letters keep their accents
        {"\x9A" "ab", "\x8A" "abac"},         // the pairs apart from the rest: S with caron
        {"STRA\xDF" "E", "Stra\xDF" "e"},     // sharp s has no capital of its own
        {"2 \xF7", ""},                       // the signs for times and divided are no pair
        {"", "Stairs DOWN, down the well, \xC9tage \xE9troit, Stra\xDF" "e, \x8A" "abac, 2 \xD7 2, key here"},
        {"nowhere", ""},
    };
    for (const auto &r : rows) {
        list_notes_from(10, 10, 50);
        type(r.typed);
        EXPECT_EQ(r.typed, std::string(note_filter())) << r.typed;
        EXPECT_EQ(r.want, listed()) << r.typed;
        EXPECT_EQ(listed_note_count() > 0 ? 0 : -1, chosen_note_row()) << r.typed;
    }

    // A letter taken away widens the list again.
    list_notes_from(10, 10, 50);
    type("downx");
    EXPECT_EQ("", listed());
    erase_note_filter();
    EXPECT_EQ("Stairs DOWN, down the well", listed());
    // Control characters and letters past the longest text are not taken.
    EXPECT_FALSE(type_note_filter('\b'));
    EXPECT_FALSE(type_note_filter(127));
    list_notes_from(10, 10, 50);
    for (int i = 0; i < note_filter_chars; ++i)
        ASSERT_TRUE(type_note_filter('e'));
    EXPECT_FALSE(type_note_filter('e'));
    EXPECT_EQ(std::string(note_filter_chars, 'e'), note_filter());
}

}  // namespace

namespace {

// A note on two lines: whole when it fits one, else cut at a space that
// lets both parts fit, else at the line's end; the longest fits in two.
TEST(split_note, cuts_at_a_space_that_lets_both_lines_fit)
{
    const std::string forty(40, 'a'), eighty(80, 'b');
    const std::string words = "THE WAY DOWN IS BEHIND THE SECOND DOOR ON THE LEFT, AFTER THE POOL";
    const struct {
        std::string text, first, second;
    } rows[] = {
        {"", "", ""},
        {forty, forty, ""},
        {forty + "x", forty, "x"},
        {eighty, std::string(40, 'b'), std::string(40, 'b')},
        {words, "THE WAY DOWN IS BEHIND THE SECOND DOOR", "ON THE LEFT, AFTER THE POOL"},
        // A space early enough to cut at would leave too much for line two.
        {"A " + std::string(77, 'c'), "A " + std::string(38, 'c'), std::string(39, 'c')},
        {std::string(39, 'd') + " " + std::string(40, 'e'), std::string(39, 'd'), std::string(40, 'e')},
    };
    for (const auto &r : rows) {
        char first[note_line_chars + 1], second[note_line_chars + 1];
        const int lines = split_note(r.text.c_str(), first, second);
        EXPECT_EQ(lines, r.second.empty() ? 1 : 2) << r.text;
        EXPECT_EQ(first, r.first) << r.text;
        EXPECT_EQ(second, r.second) << r.text;
    }
}

}  // namespace
