#include "frame/frame_layers.h"
#include "text/glyphs.h"
#include "text/text_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using point = std::pair<int, int>;
using rgb = std::array<int, 3>;
using picture = std::map<point, rgb>;

void clear_frame()
{
    create_frame_layers();
    std::memset(frame_layer, 0x11, layer_bytes);  // alpha 0x11: untouched
}

// Every frame pixel that has been plotted (alpha 255) and its colour.
picture plotted()
{
    picture p;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const unsigned char *px = frame_layer + 4 * (320 * y + x);
            if (px[3] == 255)
                p[{x, y}] = {px[0], px[1], px[2]};
        }
    return p;
}

void set_line(const std::string &text)
{
    ASSERT_LT(text.size(), sizeof text_line);
    std::memcpy(text_line, text.c_str(), text.size() + 1);
}

// The routines under one signature: text, x, y, colour.
using routine = std::function<void(const std::string &, int, int, int, int, int)>;
struct named_routine {
    const char *name;
    routine draw;
};
const named_routine routines[] = {
    {"draw_text_a", [](const std::string &t, int x, int y, int r, int g, int b) { set_line(t); draw_text_a(x, y, r, g, b); }},
    {"draw_text_a_hooked", [](const std::string &t, int x, int y, int r, int g, int b) { set_line(t); draw_text_a_hooked(x, y, r, g, b, 7); }},
    {"draw_text_a_shadowed", [](const std::string &t, int x, int y, int r, int g, int b) { set_line(t); draw_text_a_shadowed(x, y, r, g, b); }},
    {"draw_text_b", [](const std::string &t, int x, int y, int r, int g, int b) { set_line(t); draw_text_b(x, y, r, g, b); }},
    {"draw_text_c", [](const std::string &t, int x, int y, int r, int g, int b) { set_line(t); draw_text_c(x, y, r, g, b); }},
    {"draw_string_c", [](const std::string &t, int x, int y, int r, int g, int b) { draw_string_c(t.c_str(), x, y, r, g, b); }},
};
const routine &by_name(const char *name)
{
    for (const named_routine &n : routines)
        if (std::strcmp(n.name, name) == 0)
            return n.draw;
    ADD_FAILURE() << "no routine " << name;
    return routines[0].draw;
}

// The ink cells (row i from 1, column j) of a glyph given as hex rows, bit 7
// for column 0, keeping the columns below `columns`.
std::vector<point> ink_cells(const std::vector<int> &rows, int columns)
{
    std::vector<point> cells;
    for (size_t r = 0; r < rows.size(); ++r)
        for (int j = 0; j < columns; ++j)
            if (rows[r] & (0x80 >> j))
                cells.push_back({static_cast<int>(r) + 1, j});
    return cells;
}

TEST(text_draw, glyph_cells_land_where_each_routine_puts_them)
{
    // Glyph pictures as the font tables give them.
    const std::vector<int> c_H = {0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00, 0x00};
    const std::vector<int> a_A = {0x00, 0x00, 0x40, 0xA0, 0xE0, 0xA0, 0xA0, 0x00, 0x00};
    const std::vector<int> b_M = {0x00, 0x00, 0x50, 0xF8, 0xA8, 0xA8, 0xA8, 0x00, 0x00};
    const std::vector<int> a_backslash = {0x00, 0x00, 0x00, 0x80, 0x40, 0x20, 0x10, 0x00, 0x00};

    struct placement_case {
        const char *routine;
        const char *text;
        int x, y;
        std::vector<int> rows;
        int columns;
        std::function<point(int i, int j)> cell_to_frame;
    };
    const placement_case cases[] = {
        {"draw_text_c", "H", 10, 100, c_H, 8, [](int i, int j) { return point{10 + j, 100 - i}; }},
        {"draw_string_c", "H", 10, 100, c_H, 8, [](int i, int j) { return point{10 + j, 100 + i}; }},
        {"draw_text_a", "A", 20, 50, a_A, 3, [](int i, int j) { return point{20 + j, 50 - i + 2}; }},
        {"draw_text_a_hooked", "A", 20, 50, a_A, 4, [](int i, int j) { return point{20 + j, 50 + i - 2}; }},
        {"draw_text_b", "M", 20, 50, b_M, 5, [](int i, int j) { return point{21 + j, 50 + i - 2}; }},
        // The backslash's ink runs past its width of 2: the width rule cuts it.
        {"draw_text_a", "\\", 30, 60, a_backslash, 2, [](int i, int j) { return point{30 + j, 60 - i + 2}; }},
        {"draw_text_a_hooked", "\\", 30, 60, a_backslash, 3, [](int i, int j) { return point{30 + j, 60 + i - 2}; }},
    };
    for (const placement_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " \"" << c.text << "\"");
        clear_frame();
        by_name(c.routine)(c.text, c.x, c.y, 9, 8, 7);
        picture expected;
        for (const point &cell : ink_cells(c.rows, c.columns))
            expected[c.cell_to_frame(cell.first, cell.second)] = {9, 8, 7};
        EXPECT_EQ(plotted(), expected);
    }
}

TEST(text_draw, shadow_is_a_black_copy_one_row_higher)
{
    // ':' has ink in rows 5 and 7 of column 0.
    clear_frame();
    set_line(":");
    draw_text_a_shadowed(40, 70, 200, 100, 50);
    const picture expected = {
        {{40, 70 - 5 + 3}, {0, 0, 0}}, {{40, 70 - 7 + 3}, {0, 0, 0}},
        {{40, 70 - 5 + 2}, {200, 100, 50}}, {{40, 70 - 7 + 2}, {200, 100, 50}},
    };
    EXPECT_EQ(plotted(), expected);
}

// Columns of x at which a drawing has ink.
std::set<int> ink_columns()
{
    std::set<int> columns;
    for (const auto &[p, colour] : plotted())
        columns.insert(p.first);
    return columns;
}

TEST(text_draw, pen_state_after_each_routine)
{
    struct pen_case {
        const char *routine;
        const char *text;
        int pen_x, glyph_index, glyph_width;  // -1: left as it was
    };
    const pen_case cases[] = {
        {"draw_text_a", "Hi", 16, 2, 1},  // H is 3 wide, i 1, each plus a gap
        {"draw_text_a", "A@", 22, 2, 7},
        {"draw_text_a_shadowed", "Hi", 16, 2, 1},
        {"draw_text_b", "Hi", 18, 2, 3},
        {"draw_text_b", "MW", 22, 2, 5},
        {"draw_text_c", "Hi", 26, 2, 8},
        {"draw_string_c", "Hi", 26, 2, 8},
        {"draw_text_a_hooked", "Hi", -1, -1, -1},  // keeps its own pen
        {"draw_text_a", "", 10, 0, -1},
        {"draw_text_a_shadowed", "", 10, 0, -1},
        {"draw_text_b", "", 10, 0, -1},
        {"draw_text_c", "", 10, 0, -1},
        {"draw_string_c", "", 10, 0, -1},
        {"draw_text_a_hooked", "", -1, -1, -1},
    };
    for (const pen_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " \"" << c.text << "\"");
        clear_frame();
        pen_x = -77;
        glyph_index = -78;
        glyph_width = -79;
        by_name(c.routine)(c.text, 10, 100, 255, 255, 255);
        EXPECT_EQ(pen_x, c.pen_x == -1 ? -77 : c.pen_x);
        EXPECT_EQ(glyph_index, c.glyph_index == -1 ? -78 : c.glyph_index);
        EXPECT_EQ(glyph_width, c.glyph_width == -1 ? -79 : c.glyph_width);
        if (!*c.text) {
            EXPECT_TRUE(plotted().empty());
        }
    }
}

TEST(text_draw, hi_takes_the_columns_of_its_widths)
{
    struct columns_case {
        const char *routine;
        std::set<int> allowed;  // ink may only fall here
        std::set<int> required;
    };
    const columns_case cases[] = {
        {"draw_text_a", {10, 11, 12, 14}, {10, 12, 14}},
        {"draw_text_b", {11, 12, 13, 16}, {11, 13, 16}},
    };
    for (const columns_case &c : cases) {
        SCOPED_TRACE(c.routine);
        clear_frame();
        by_name(c.routine)("Hi", 10, 100, 255, 255, 255);
        const std::set<int> got = ink_columns();
        for (int column : got)
            EXPECT_TRUE(c.allowed.count(column)) << "ink in column " << column;
        for (int column : c.required)
            EXPECT_TRUE(got.count(column)) << "no ink in column " << column;
    }
}

TEST(text_draw, characters_without_a_glyph_draw_nothing_and_step_like_the_space)
{
    struct missing_case {
        const char *routine;
        std::string text;
        int advance;  // of the space in the routine's font
    };
    const missing_case cases[] = {
        {"draw_text_a", "\x01", 3}, {"draw_text_a", "\t", 3}, {"draw_text_a", "`", 3},
        {"draw_text_a", "{", 3},    {"draw_text_a", "|", 3},  {"draw_text_a", "~", 3},
        {"draw_text_a", "\x7f", 3}, {"draw_text_a", "\x80", 3}, {"draw_text_a", "\xff", 3},
        {"draw_text_b", "`", 4},    {"draw_text_b", "~", 4},  {"draw_text_b", "\x1f", 4},
        {"draw_text_b", "\xc1", 4},
        {"draw_text_c", "\n", 8},   {"draw_text_c", "\x7f", 8}, {"draw_text_c", "\xe9", 8},
        {"draw_string_c", "\x02", 8}, {"draw_string_c", "\x80", 8},
    };
    for (const missing_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " code " << int(static_cast<unsigned char>(c.text[0])));
        clear_frame();
        by_name(c.routine)(c.text, 10, 100, 255, 255, 255);
        EXPECT_TRUE(plotted().empty());
        EXPECT_EQ(pen_x, 10 + c.advance);
        EXPECT_EQ(glyph_index, 1);
    }

    // Between glyphs such a character leaves the same gap as a space, in
    // every routine, the hooked one with its own pen included.
    for (const named_routine &n : routines) {
        for (const char *missing : {"\x05", "\x7f", "\x90", "\xff"}) {
            SCOPED_TRACE(testing::Message() << n.name << " code " << int(static_cast<unsigned char>(*missing)));
            clear_frame();
            n.draw("A A", 10, 100, 255, 255, 255);
            const picture with_space = plotted();
            clear_frame();
            n.draw(std::string("A") + missing + "A", 10, 100, 255, 255, 255);
            EXPECT_EQ(plotted(), with_space);
        }
    }
}

TEST(text_draw, clipped_at_the_frame_edges)
{
    // font_c's M, rows 1 to 12.
    const std::vector<int> c_M = {0x00, 0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00};

    // At x = 316 columns 4 to 7 of the first glyph and the whole second one
    // fall beyond the right edge; nothing wraps onto the next row.
    clear_frame();
    set_line("MM");
    draw_text_c(316, 100, 255, 255, 255);
    picture expected;
    for (const point &cell : ink_cells(c_M, 4))
        expected[{316 + cell.second, 100 - cell.first}] = {255, 255, 255};
    EXPECT_EQ(plotted(), expected);
    EXPECT_EQ(pen_x, 332);
    EXPECT_EQ(glyph_index, 2);

    // Off the left edge the first glyph shows its columns 4 to 7.
    clear_frame();
    draw_text_c(-4, 100, 255, 255, 255);
    expected.clear();
    for (const point &cell : ink_cells(c_M, 8)) {
        if (cell.second >= 4)
            expected[{cell.second - 4, 100 - cell.first}] = {255, 255, 255};
        expected[{4 + cell.second, 100 - cell.first}] = {255, 255, 255};
    }
    EXPECT_EQ(plotted(), expected);

    // The top HUD line: rows 238 down to 227, never row 239 itself. '$'
    // reaches glyph row 1 and 'g' row 12.
    clear_frame();
    set_line("$g BRONDEL415 (ESC CLOSE) (MOVE WITH M)");
    draw_text_c(6, 239, 255, 255, 255);
    int lowest = 240, highest = -1;
    for (const auto &[p, colour] : plotted()) {
        lowest = std::min(lowest, p.second);
        highest = std::max(highest, p.second);
    }
    EXPECT_EQ(highest, 238);
    EXPECT_EQ(lowest, 227);
}

TEST(text_draw, a_full_buffer_without_nul_stops_at_its_end)
{
    clear_frame();
    std::memset(text_line, 'A', sizeof text_line);
    draw_text_c(0, 100, 255, 255, 255);
    EXPECT_EQ(glyph_index, 260);
    EXPECT_EQ(pen_x, 260 * 8);
    draw_text_a(0, 100, 255, 255, 255);
    EXPECT_EQ(glyph_index, 260);
}

// ---- every routine against its cell rule, read from the glyph strings ----

// Where a routine puts glyph cell (i, j) of the glyph drawn with its pen at
// `pen`, which rows and columns it reads, and the font it reads them from.
struct cell_rule {
    const char *routine;
    const char *const *font;
    bool wide;        // font_c's 10-column strings
    int extra;        // columns read past the width
    int dx, dy, sy;   // cell (i, j) lands on (pen + j + dx, y + sy * i + dy)
};
const cell_rule cell_rules[] = {
    {"draw_text_a", font_a, false, 0, 0, 2, -1},
    {"draw_text_a_hooked", font_a, false, 1, 0, -2, +1},
    {"draw_text_b", font_b, false, 0, 1, -2, +1},
    {"draw_text_c", font_c, true, 0, 0, 0, -1},
    {"draw_string_c", font_c, true, 0, 0, 0, +1},
};

// The frame the routine must leave: each ink cell that lands inside the
// frame plotted, everything else as it was. The pen wraps at 32 bits.
std::vector<unsigned char> by_the_rule(const cell_rule &rule, const std::vector<unsigned char> &before,
                                       const std::string &text, int x, int y, const rgb &colour)
{
    std::vector<unsigned char> frame = before;
    const int font_slots = rule.font == font_a ? 128 : 256;
    const char *space = rule.font[int{' '}];
    uint32_t pen = static_cast<uint32_t>(x);
    for (unsigned char c : text) {
        const char *s = c < font_slots && c < 128 ? rule.font[c] : nullptr;
        const bool glyph = s && (rule.wide ? std::strlen(s) >= 128 : s[0] >= '1' && s[0] <= '7' && std::strlen(s) >= 80);
        const int width = rule.wide ? 8 : (glyph ? s : space)[0] - '0';
        for (int i = 1; glyph && i <= (rule.wide ? 12 : 9); ++i)
            for (int j = 0; j < width + rule.extra; ++j) {
                if (s[(rule.wide ? 10 : 8) * i + j] == '0')
                    continue;
                const int64_t fx = int64_t{static_cast<int32_t>(pen)} + j + rule.dx;
                const int64_t fy = int64_t{y} + rule.sy * i + rule.dy;
                if (fx < 0 || fy < 0 || fx >= 320 || fy >= 240)
                    continue;
                unsigned char *px = &frame[4 * (320 * fy + fx)];
                px[0] = static_cast<unsigned char>(colour[0]);
                px[1] = static_cast<unsigned char>(colour[1]);
                px[2] = static_cast<unsigned char>(colour[2]);
                px[3] = 255;
            }
        pen += static_cast<uint32_t>(rule.wide ? 8 : width + 1);
    }
    return frame;
}

TEST(text_draw, every_routine_follows_its_cell_rule_at_every_edge)
{
    // Every code, in lines of 32, and a short mixed line for the edges.
    std::vector<std::string> all_codes;
    for (int c = 1; c < 256; c += 32) {
        std::string line;
        for (int k = c; k < c + 32 && k < 256; ++k) line += static_cast<char>(k);
        all_codes.push_back(line);
    }
    // '_' leads: font_c's has ink in all eight columns.
    const std::string edge_text = "_Hg@\\ M|W~\x90Q";
    struct place {
        int x, y;
    };
    std::vector<place> places;
    places.resize(all_codes.size(), place{4, 120});
    const int xs[] = {INT_MIN + 3, -1000, -9, -8, -5, 0, 150, 300, 312, 313, 317, 319, 320, INT_MAX - 20};
    const int ys[] = {INT_MIN, -13, -1, 0, 3, 11, 12, 13, 120, 227, 228, 238, 239, 240, 251, INT_MAX - 3};
    for (int x : xs)
        for (int y : ys) places.push_back({x, y});

    // A frame of varied bytes: the cells without ink must keep theirs. The
    // block goes on past the frame; nothing may land there either.
    constexpr size_t frame_bytes = 320 * 240 * 4, guard_bytes = 320 * 16 * 4;
    std::vector<unsigned char> before(frame_bytes + guard_bytes);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<unsigned char>(i * 13 + i / 1280);
    create_frame_layers();
    const rgb colours[] = {{255, 255, 255}, {9, 200, 77}};
    for (const cell_rule &rule : cell_rules)
        for (const rgb &colour : colours)
            for (size_t p = 0; p < places.size(); ++p) {
                const std::string &text = p < all_codes.size() ? all_codes[p] : edge_text;
                std::memcpy(frame_layer, before.data(), before.size());
                by_name(rule.routine)(text, places[p].x, places[p].y, colour[0], colour[1], colour[2]);
                const std::vector<unsigned char> want = by_the_rule(rule, before, text, places[p].x, places[p].y, colour);
                if (std::memcmp(frame_layer, want.data(), want.size()) == 0)
                    continue;
                size_t at = 0;
                while (frame_layer[at] == want[at]) ++at;
                ADD_FAILURE() << rule.routine << " at " << places[p].x << "," << places[p].y << " colour "
                              << colour[0] << " text #" << p << ": first difference at pixel (" << at / 4 % 320
                              << ", " << at / 4 / 320 << ") byte " << at % 4 << (at >= frame_bytes ? ", past the frame" : "");
            }
}

}  // namespace

// The upright font_b line is draw_text_b's picture turned over within its
// nine rows (row y + i - 2 to row y + 8 - i), and keeps what lies beneath.
TEST(text_draw, draw_text_b_upright_turns_draw_text_b_over_in_its_rows)
{
    const int x = 30, y = 100;
    clear_frame();
    set_line("Fig 7");
    draw_text_b(x, y, 10, 20, 30);
    const picture upside_down = plotted();
    ASSERT_FALSE(upside_down.empty());

    clear_frame();
    plot_pixel(x, y + 3, 1, 2, 3);  // beneath the line, where no ink falls
    set_line("Fig 7");
    draw_text_b_upright(x, y, 10, 20, 30);
    picture expected;
    for (const auto &[at, colour] : upside_down)
        expected[{at.first, 2 * y + 6 - at.second}] = colour;
    if (!expected.count({x, y + 3}))
        expected[{x, y + 3}] = {1, 2, 3};
    EXPECT_EQ(plotted(), expected);

    // Rows that would leave the frame: nothing at all.
    clear_frame();
    draw_text_b_upright(x, 234, 10, 20, 30);
    EXPECT_TRUE(plotted().empty());
}
