// Every slot of every font against a reviewed picture of it kept beside the
// tests (tests/golden/font_*.txt): one bit changed in any glyph shows here.
// UDA_UPDATE_GOLDEN=1 writes the pictures anew from the tables; review the
// difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "text/glyphs.h"

namespace {

// A slot's picture: '#' for ink, '.' for blank, one text row a glyph row.
// Small glyphs show their header digits and rows 1 to 9 of all eight
// columns, font_c glyphs rows 1 to 12; a slot without a glyph shows its
// marker string.
std::string slot_picture(const char *const *font, int code, bool ten_columns)
{
    const char *s = font[code];
    const size_t length = std::strlen(s);
    std::ostringstream out;
    out << "slot " << code;
    if (code > 32 && code < 127)
        out << " '" << static_cast<char>(code) << "'";
    const size_t glyph_length = ten_columns ? 130 : 88;
    const bool space = !ten_columns && code == ' ' && length == 80;
    if (length != glyph_length && !space) {
        out << " marker \"" << s << "\"\n";
        return out.str();
    }
    const int columns = ten_columns ? 10 : 8, last_row = ten_columns ? 12 : 9;
    if (!ten_columns)
        out << " width " << s[0] << " digit " << s[1];
    out << " length " << length << "\n";
    for (int row = 1; row <= last_row; ++row) {
        for (int col = 0; col < columns; ++col)
            out << (s[columns * row + col] == '0' ? '.' : '#');
        out << "\n";
    }
    return out.str();
}

std::string sheet(const char *const *font, bool ten_columns)
{
    std::string text;
    for (int code = 0; code < 128; ++code)
        text += slot_picture(font, code, ten_columns);
    return text;
}

std::string golden_path(const char *name) { return std::string(UDA_SOURCE_DIR) + "/tests/golden/" + name + ".txt"; }

TEST(glyph_sheet, every_slot_of_every_font_matches_its_reviewed_picture)
{
    const struct {
        const char *name;
        const char *const *font;
        bool ten_columns;
    } fonts[] = {{"font_a", font_a, false}, {"font_b", font_b, false}, {"font_c", font_c, true}};
    const char *update = std::getenv("UDA_UPDATE_GOLDEN");
    for (const auto &f : fonts) {
        const std::string got = sheet(f.font, f.ten_columns);
        if (update && std::strcmp(update, "1") == 0) {
            std::ofstream(golden_path(f.name)) << got;
            continue;
        }
        std::ifstream file(golden_path(f.name));
        ASSERT_TRUE(file) << golden_path(f.name);
        std::stringstream want;
        want << file.rdbuf();
        // Slot by slot, so that a difference names its glyph.
        std::istringstream got_lines(got), want_lines(want.str());
        std::string got_line, want_line, slot;
        int line = 0;
        while (true) {
            const bool more_got = static_cast<bool>(std::getline(got_lines, got_line));
            const bool more_want = static_cast<bool>(std::getline(want_lines, want_line));
            ++line;
            if (!more_got && !more_want)
                break;
            if (more_want && want_line.rfind("slot ", 0) == 0)
                slot = want_line;
            ASSERT_EQ(more_got, more_want) << f.name << ": the pictures differ in length at line " << line;
            ASSERT_EQ(got_line, want_line) << f.name << ", " << slot << ", line " << line;
        }
    }
}

}  // namespace
