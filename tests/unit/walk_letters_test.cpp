// The walk's glyphs above 127 against their reviewed picture
// (tests/golden/walk_letters.txt; UDA_UPDATE_GOLDEN=1 writes it anew from
// the table, to be reviewed before it is committed), and a line that mixes
// them with font_c's, placed and cut off at the frame's edges as font_c's
// own lines are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/frame_layers.h"
#include "text/glyphs.h"
#include "text/text_draw.h"
#include "walk/letters.h"

namespace {

// font_c's ink masks have column j in bit j, the walk's table in bit 7 - j.
bool ink_at(unsigned char c, int row, int column)
{
    return c < 128 ? (font_c_ink[c].rows[row - 1] >> column & 1) : (letter_glyphs[c - 128][row - 1] >> (7 - column) & 1);
}

std::string sheet()
{
    std::ostringstream out;
    for (int code = 128; code < 256; ++code) {
        out << "slot " << code << (letter_drawable(static_cast<unsigned char>(code)) ? "" : " no character") << "\n";
        for (int row = 0; row < 12; ++row) {
            for (int col = 0; col < 8; ++col)
                out << (letter_glyphs[code - 128][row] >> (7 - col) & 1 ? '#' : '.');
            out << "\n";
        }
    }
    return out.str();
}

TEST(walk_letters, every_glyph_matches_its_reviewed_picture)
{
    const std::string path = std::string(UDA_SOURCE_DIR) + "/tests/golden/walk_letters.txt";
    const std::string got = sheet();
    const char *update = std::getenv("UDA_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::ofstream(path) << got;
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::stringstream want;
    want << file.rdbuf();
    std::istringstream got_lines(got), want_lines(want.str());
    std::string got_line, want_line, slot;
    for (int line = 1;; ++line) {
        const bool more_got = static_cast<bool>(std::getline(got_lines, got_line));
        const bool more_want = static_cast<bool>(std::getline(want_lines, want_line));
        if (!more_got && !more_want)
            break;
        if (more_want && want_line.rfind("slot ", 0) == 0)
            slot = want_line;
        ASSERT_EQ(more_got, more_want) << "the pictures differ in length at line " << line;
        ASSERT_EQ(got_line, want_line) << slot << ", line " << line;
    }
}

TEST(walk_letters, a_line_sets_both_fonts_side_by_side_and_cuts_off_at_the_edges)
{
    const struct {
        const char *what;
        const char *text;
        int x, y;
    } rows[] = {
        {"letters and ASCII", "Gr\xFC\xDF" "e \xC0 \xE9t\xE9!", 20, 100},
        {"cut off left and at the bottom", "\xC4x\xD6", -5, 6},
        {"cut off right and at the top", "ab\xE7\xF1", 300, 245},
    };
    create_frame_layers();
    for (const auto &row : rows) {
        std::memset(frame_layer, 0, layer_bytes);
        draw_letters(row.text, row.x, row.y, 255, 255, 255);
        // Glyph row k of character i on frame row y - k, column x + 8 i + j.
        int wrong = 0;
        for (int fy = 0; fy < frame_height; ++fy)
            for (int fx = 0; fx < frame_width; ++fx) {
                bool ink = false;
                for (int i = 0; row.text[i]; ++i) {
                    const int j = fx - (row.x + 8 * i), k = row.y - fy;
                    if (j >= 0 && j < 8 && k >= 1 && k <= 12)
                        ink = ink || ink_at(static_cast<unsigned char>(row.text[i]), k, j);
                }
                wrong += ink != (frame_layer[4 * (frame_width * fy + fx)] == 255);
            }
        EXPECT_EQ(wrong, 0) << row.what;
    }
}

}  // namespace
