// The glyph tables: the string format of every slot, the width table, the
// row layout of each font, and some glyphs checked against reference rows.
#include "text/glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Code 96 has no glyph in either small font; font_b goes on past the letters to 125.
bool font_a_has(int c) { return (c >= 32 && c <= 95) || (c >= 97 && c <= 122); }
bool font_b_has(int c) { return (c >= 32 && c <= 95) || (c >= 97 && c <= 125); }
bool font_c_has(int c) { return c >= 32 && c <= 126; }

int font_a_width(int c)
{
    // strchr also finds the terminating zero, so code 0 would count as a match here; the format
    // test asks for a width only after has() has accepted the code.
    if (std::strchr(":il", c)) return 1;
    if (std::strchr(" !'(),;=[\\]fjr", c)) return 2;
    if (std::strchr("&/JNOQRZa", c)) return 4;
    if (std::strchr("#*MWXmw", c)) return 5;
    if (c == '@') return 7;
    return 3;
}

int font_b_width(int c)
{
    if (std::strchr("JNOQRZ", c)) return 4;
    if (std::strchr("MWX", c)) return 5;
    return 3;
}

// A glyph string built from hex rows: bit 7 is column 0.
std::string spell(const char *hex_rows, int columns)
{
    std::string out;
    // Pairs are parted by one character. After the last pair p[2] is the terminator, so the step
    // is 2 and the loop ends there instead of running past it.
    for (const char *p = hex_rows; *p; p += p[2] ? 3 : 2) {
        unsigned bits = static_cast<unsigned>(std::stoul(std::string(p, 2), nullptr, 16));
        // Columns from 8 on are filled with '0', since a hex pair holds eight bits: "40" spells
        // 01000000 in eight columns and 0100000000 in ten.
        for (int k = 0; k < columns; ++k) out += k < 8 && (bits & (0x80u >> k)) ? '1' : '0';
    }
    return out;
}

// Row 0 of a small glyph begins with its two header digits, which would read as ink, so the
// callers ask about small fonts from row 1 on.
bool ink(const char *glyph, int columns, int row, int col) { return glyph[columns * row + col] != '0'; }

bool row_has_ink(const char *glyph, int columns, int row)
{
    for (int col = 0; col < columns; ++col)
        if (ink(glyph, columns, row, col)) return true;
    return false;
}

int first_ink_row(const char *glyph, int columns, int rows)
{
    // The bound is exclusive: 10 searches rows 1 to 9 and 13 searches rows 1 to 12. Row 0 is not
    // searched, which leaves 0 free to mean a blank glyph.
    for (int row = 1; row < rows; ++row)
        if (row_has_ink(glyph, columns, row)) return row;
    return 0;
}

int last_ink_row(const char *glyph, int columns, int rows)
{
    for (int row = rows - 1; row >= 1; --row)
        if (row_has_ink(glyph, columns, row)) return row;
    return 0;
}

// A marker is one to four characters that begin with the slot's number.
void expect_marker(const char *s, int c, const char *font)
{
    // Up to one more character may follow a three-digit number. A marker shorter than its number
    // fails too, because the comparison stops at the terminator.
    std::string number = std::to_string(c);
    size_t n = std::strlen(s);
    EXPECT_TRUE(n >= 1 && n <= 4 && std::strncmp(s, number.c_str(), number.size()) == 0)
        << font << " slot " << c << " holds \"" << s << "\", not a marker";
}

struct small_font {
    const char *name;
    const char *const *table;
    // Length of the table, which bounds the loop over it; the two small fonts differ here.
    int slots;
    bool (*has)(int);
    int (*width)(int);
};

const small_font small_fonts[] = {
    {"font_a", font_a, 128, font_a_has, font_a_width},
    {"font_b", font_b, 256, font_b_has, font_b_width},
};

TEST(glyphs, small_font_slots_follow_the_eight_column_format)
{
    for (const small_font &f : small_fonts)
        for (int c = 0; c < f.slots; ++c) {
            const char *s = f.table[c];
            ASSERT_NE(s, nullptr) << f.name << " slot " << c;
            if (c > 127 || !f.has(c)) {
                expect_marker(s, c, f.name);
                continue;
            }
            SCOPED_TRACE(std::string(f.name) + " glyph '" + static_cast<char>(c) + "'");
            // 88 characters are eleven rows of eight: the header row, the nine drawn rows and a
            // blank one. The space lacks that last row. The length is asserted, not just expected,
            // because the checks below index into the string.
            ASSERT_EQ(std::strlen(s), c == ' ' ? 80u : 88u);
            ASSERT_EQ(std::strspn(s + 2, "01"), std::strlen(s) - 2);
            int width = s[0] - '0';
            EXPECT_EQ(width, f.width(c));
            EXPECT_EQ(s[1], c == '_' ? '7' : '8');
            EXPECT_EQ(std::string(s + 2, 6), "000000");
            EXPECT_FALSE(row_has_ink(s, 8, 1)) << "row 1 is empty in every glyph";
            if (c != ' ') {
                EXPECT_EQ(std::string(s + 80), "00000000");
            }
            // This glyph is drawn wider than its width digit: the digit is 2, but its ink runs
            // diagonally out to column 3.
            bool exempt = f.table == font_a && c == '\\';
            for (int row = 1; row <= 9 && !exempt; ++row)
                for (int col = width; col < 8; ++col)
                    EXPECT_FALSE(ink(s, 8, row, col)) << "ink past the width at row " << row << " column " << col;
            EXPECT_EQ(first_ink_row(s, 8, 10) == 0, c == ' ') << "only the space is blank";
        }
}

TEST(glyphs, font_c_slots_follow_the_ten_column_format)
{
    for (int c = 0; c < 256; ++c) {
        const char *s = font_c[c];
        ASSERT_NE(s, nullptr) << "font_c slot " << c;
        if (!font_c_has(c)) {
            expect_marker(s, c, "font_c");
            continue;
        }
        SCOPED_TRACE(std::string("font_c glyph '") + static_cast<char>(c) + "'");
        ASSERT_EQ(std::strlen(s), 130u);
        ASSERT_EQ(std::strspn(s, "01"), 130u);
        EXPECT_FALSE(row_has_ink(s, 10, 0));
        // The ink tables hold eight columns, so ink in column 8 or 9 would be lost when drawing
        // from them.
        for (int row = 1; row <= 12; ++row)
            EXPECT_TRUE(!ink(s, 10, row, 8) && !ink(s, 10, row, 9)) << "columns 8 and 9 of row " << row;
        EXPECT_EQ(first_ink_row(s, 10, 13) == 0, c == ' ') << "only the space is blank";
    }
}

// Each text routine reads rows 1 to 9 and at most width + 1 columns of an
// 8-column glyph; the space glyph is the shortest string.
TEST(glyphs, widest_read_of_every_small_glyph_stays_inside_its_string)
{
    for (const small_font &f : small_fonts)
        for (int c = 32; c < 128; ++c)
            if (f.has(c)) {
                // Index of the last character read: row 9, column equal to the width. For the
                // space of font_a that is 72 + 2 = 74 of 80 characters, and for '@' it is 72 + 7 =
                // 79 of 88.
                size_t last_read = 8 * 9 + static_cast<size_t>(f.table[c][0] - '0');
                EXPECT_LT(last_read, std::strlen(f.table[c])) << f.name << " '" << static_cast<char>(c) << "'";
            }
}

TEST(glyphs, small_fonts_keep_their_row_layout)
{
    struct rule {
        const char *chars;
        int top, bottom;
    };
    // Both small fonts must meet the same limits. Q is left out of the capitals, and f, i, j and t
    // out of the small letters, so their rows are not fixed here.
    const rule rules[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 3, 7},
        {"acemnorsuvwxz", 5, 7},
        {"bdhkl", 3, 7},
        {"pqy", 5, 8},
        {"g", 5, 9},
        {"@", 3, 9},
        {"!?", 2, 7},
        {"$", 2, 8},
    };
    for (const small_font &f : small_fonts)
        for (const rule &r : rules)
            for (const char *p = r.chars; *p; ++p) {
                const char *s = f.table[static_cast<unsigned char>(*p)];
                EXPECT_EQ(first_ink_row(s, 8, 10), r.top) << f.name << " '" << *p << "' top row";
                EXPECT_EQ(last_ink_row(s, 8, 10), r.bottom) << f.name << " '" << *p << "' bottom row";
            }
    for (const small_font &f : small_fonts)
        for (int c = 32; c < 128; ++c)
            if (f.has(c) && !std::strchr("g@", c)) {
                EXPECT_LE(last_ink_row(f.table[c], 8, 10), 8) << f.name << " '" << static_cast<char>(c) << "'";
            }
}

// The rows and columns that whole classes of font_c glyphs reach: a slip in
// any one glyph's rows shows up here.
TEST(glyphs, font_c_rows_and_columns_by_class)
{
    // Characters are gathered in code order, so the expected strings below must be in that order
    // too. Comparing whole strings catches a glyph that wrongly reaches a row as well as one that
    // no longer does.
    std::string top_row, row_11_only, row_12, column_7;
    for (int c = 32; c <= 126; ++c) {
        const char *s = font_c[c];
        char ch = static_cast<char>(c);
        if (row_has_ink(s, 10, 1)) top_row += ch;
        if (row_has_ink(s, 10, 11) && !row_has_ink(s, 10, 12)) row_11_only += ch;
        if (row_has_ink(s, 10, 12)) row_12 += ch;
        for (int row = 1; row <= 12; ++row)
            if (ink(s, 10, row, 7)) {
                column_7 += ch;
                // One inked row is enough; going on would add the same character again.
                break;
            }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            EXPECT_EQ(first_ink_row(s, 10, 13), 2) << "font_c '" << ch << "'";
            EXPECT_EQ(last_ink_row(s, 10, 13), c == 'Q' ? 11 : 10) << "font_c '" << ch << "'";
        }
        if (std::strchr("acemnorsuvwxz", c)) {
            EXPECT_EQ(first_ink_row(s, 10, 13), 5) << "font_c '" << ch << "'";
            EXPECT_EQ(last_ink_row(s, 10, 13), 10) << "font_c '" << ch << "'";
        }
    }
    EXPECT_EQ(top_row, "$[]^bd~");
    EXPECT_EQ(row_11_only, "$,;Q_");
    EXPECT_EQ(row_12, "gjpqy");
    EXPECT_EQ(column_7, "*/\\_~");
}

TEST(glyphs, font_a_capital_a_is_the_example_string)
{
    // The string opens with width 3 and digit 8, and every eight characters make a row. Row 3 is
    // 01000000, the tip of the letter, which the reference rows below give as hex 40.
    EXPECT_STREQ(font_a[int{'A'}], "3800000000000000000000000100000010100000111000001010000010100000000000000000000000000000");
}

// Reference rows 1 to 9 of some small-font glyphs, copied by hand.
TEST(glyphs, given_small_glyphs_are_exact)
{
    struct given {
        const char *const *font;
        const char *name;
        char c;
        const char *rows;
    };
    const given cases[] = {
        {font_a, "font_a", ' ', "00 00 00 00 00 00 00 00 00"},
        {font_a, "font_a", 'A', "00 00 40 A0 E0 A0 A0 00 00"},
        {font_a, "font_a", 'g', "00 00 00 00 40 A0 60 20 40"},
        {font_a, "font_a", ':', "00 00 00 00 80 00 80 00 00"},
        {font_a, "font_a", '@', "00 00 38 44 9A AA 94 40 38"},
        {font_a, "font_a", '#', "00 00 50 F8 50 F8 50 00 00"},
        {font_a, "font_a", '\\', "00 00 00 80 40 20 10 00 00"},
        {font_b, "font_b", ' ', "00 00 00 00 00 00 00 00 00"},
        {font_b, "font_b", '#', "00 00 40 E0 40 E0 40 00 00"},
        {font_b, "font_b", 'M', "00 00 50 F8 A8 A8 A8 00 00"},
        {font_b, "font_b", 'i', "00 00 40 00 40 40 40 00 00"},
        {font_b, "font_b", '}', "00 00 C0 40 20 40 C0 00 00"},
    };
    for (const given &g : cases)
        EXPECT_EQ(std::string(g.font[static_cast<unsigned char>(g.c)] + 8, 72), spell(g.rows, 8))
            << g.name << " '" << g.c << "'";
}

// Reference rows 1 to 12 of some font_c glyphs, copied by hand; picked for
// their bits at both edges and in the descender rows.
TEST(glyphs, some_font_c_glyphs_are_exact)
{
    struct given {
        char c;
        const char *rows;
    };
    const given cases[] = {
        {' ', "00 00 00 00 00 00 00 00 00 00 00 00"},
        {'&', "00 70 D8 D8 70 FA DE CC DC 76 00 00"},
        {'/', "00 01 03 06 0C 18 30 60 C0 80 00 00"},
        {'0', "00 7C C6 CE DE D6 F6 E6 C6 7C 00 00"},
        {'@', "00 00 7C C6 C6 DE DE C0 C0 7C 00 00"},
        {'Q', "00 38 6C C6 C6 C6 CE DE 7C 0C 1E 00"},
        {'T', "00 FC B4 30 30 30 30 30 30 78 00 00"},
        {'g', "00 00 00 00 76 CC CC CC 7C 0C CC 78"},
        {'z', "00 00 00 00 FC 8C 18 60 C4 FC 00 00"},
        {'~', "73 DA CE 00 00 00 00 00 00 00 00 00"},
    };
    for (const given &g : cases)
        EXPECT_EQ(std::string(font_c[static_cast<unsigned char>(g.c)]), std::string(10, '0') + spell(g.rows, 10))
            << "font_c '" << g.c << "'";
}

// The ink tables the routines draw from say what the strings say: the
// routines' reading rules applied to every slot of every font.
TEST(glyphs, ink_masks_match_the_strings_for_every_code)
{
    struct small_case {
        const char *name;
        const char *const *strings;
        int slots;
        const small_glyph_ink *ink;
    };
    const small_case small[] = {{"font_a", font_a, 128, font_a_ink}, {"font_b", font_b, 256, font_b_ink}};
    for (const small_case &f : small) {
        const char *space = f.strings[int{' '}];
        for (int c = 0; c < 256; ++c) {
            // A glyph is read below code 128 from a width digit of 1 to 7 and 80 characters.
            const char *s = c < f.slots && c < 128 ? f.strings[c] : nullptr;
            // The width digit alone does not rule out a marker: the one for code 10 begins with
            // '1' and fails on its length. 80 characters are enough because the last one read is 8
            // x 9 + 7 = 79.
            const bool glyph = s && s[0] >= '1' && s[0] <= '7' && std::strlen(s) >= 80;
            const small_glyph_ink &got = f.ink[c];
            // A code without a glyph takes the width of the space and has no ink, so it advances
            // like a blank.
            EXPECT_EQ(got.width, (glyph ? s : space)[0] - '0') << f.name << " code " << c;
            for (int i = 1; i <= 9; ++i)
                for (int j = 0; j < 8; ++j)
                    EXPECT_EQ((got.rows[i - 1] >> j & 1) != 0, glyph && s[8 * i + j] != '0')
                        << f.name << " code " << c << " row " << i << " column " << j;
        }
    }
    for (int c = 0; c < 256; ++c) {
        const char *s = c < 128 ? font_c[c] : nullptr;
        // The last character read is 10 x 12 + 7 = 127, so 128 are enough, although the glyphs
        // themselves have 130. Markers are far shorter and count as blank.
        const bool glyph = s && std::strlen(s) >= 128;
        for (int i = 1; i <= 12; ++i)
            for (int j = 0; j < 8; ++j)
                EXPECT_EQ((font_c_ink[c].rows[i - 1] >> j & 1) != 0, glyph && s[10 * i + j] != '0')
                    << "font_c code " << c << " row " << i << " column " << j;
    }
}

} // namespace
