/*
 * Lines and crosshairs are drawn into a cleared frame layer and read back as a set of points,
 * while the cursor mapping is checked as arithmetic on window rectangles. The two meet where a
 * cursor outside the window is mapped, then drawn, and must leave the frame empty. The drawings
 * share one layer, so clear_frame has to run before each of them or older pixels would count as
 * plotted. Frame row 0 is at the bottom but screen coordinates grow downwards, so heights are
 * measured up from the window's bottom edge.
 */
#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "support/frame_pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

using point = std::pair<int, int>;

void clear_frame()
{
    create_frame_layers();
    // Zero also clears the alpha bytes, by which plotted() tells a drawn pixel from an untouched
    // one, whatever its colour.
    std::memset(frame_layer, 0, layer_bytes);
}

// The frame pixels that have been plotted (alpha 255), and nothing outside
// the frame bytes may have been touched.
std::set<point> plotted()
{
    const std::set<point> points = plotted_points();
    // Starts at byte 307200, the first one after the 320 x 240 frame, and stops at the first stray
    // byte so that a bad draw gives one failure instead of thousands.
    for (int i = 320 * 240 * 4; i < layer_bytes; ++i)
        if (frame_layer[i] != 0) {
            ADD_FAILURE() << "byte " << i << " beyond the frame was written";
            break;
        }
    return points;
}

TEST(draw_line, plots_these_exact_points)
{
    struct line_case {
        const char *name;
        int x0, y0, x1, y1;
        std::vector<point> points;
    };
    // The starting end matters: from (0, 0) to (10, 3) column 8 is at row 2, but drawn back from
    // (10, 3) it is at row 3. The steep cases are the shallow ones with x and y exchanged. Points
    // outside the frame are dropped without moving the rest, so the line across the corner keeps
    // three of its six points.
    const line_case cases[] = {
        {"shallow up", 0, 0, 10, 3,
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 3}}},
        {"shallow back", 10, 3, 0, 0,
         {{10, 3}, {9, 3}, {8, 3}, {7, 2}, {6, 2}, {5, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
        {"steep up", 0, 0, 3, 10,
         {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {3, 10}}},
        {"steep back", 3, 10, 0, 0,
         {{3, 10}, {3, 9}, {3, 8}, {2, 7}, {2, 6}, {2, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {0, 0}}},
        {"diagonal", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"anti-diagonal", 4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
        {"one point", 5, 5, 5, 5, {{5, 5}}},
        {"horizontal left", 7, 9, 3, 9, {{3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}}},
        {"vertical down", 2, 6, 2, 3, {{2, 3}, {2, 4}, {2, 5}, {2, 6}}},
        {"into the frame from the left", -3, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {"across the top-right corner", 317, 237, 322, 242, {{317, 237}, {318, 238}, {319, 239}}},
        {"wholly outside", -10, -10, -2, 300, {}},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_frame();
        draw_line(c.x0, c.y0, c.x1, c.y1, 1, 2, 3);
        EXPECT_EQ(plotted(), std::set<point>(c.points.begin(), c.points.end()));
        for (const point &p : c.points) {
            const unsigned char *px = frame_layer + 4 * (320 * p.second + p.first);
            EXPECT_TRUE(px[0] == 1 && px[1] == 2 && px[2] == 3) << p.first << "," << p.second;
        }
    }
}

std::set<point> crosshair_points(int cx, int cy)
{
    std::set<point> points;
    // The arms reach five pixels each way, 11 + 11 points with the centre shared, hence 21 in the
    // middle of the frame. In a corner half of each arm is cut off, leaving 6 + 6 - 1 = 11.
    for (int d = -5; d <= 5; ++d) {
        for (const point &p : {point{cx + d, cy}, point{cx, cy + d}})
            if (p.first >= 0 && p.first < 320 && p.second >= 0 && p.second < 240)
                points.insert(p);
    }
    return points;
}

TEST(crosshair, is_a_white_plus_clipped_by_the_frame)
{
    struct crosshair_case {
        const char *name;
        int cx, cy;
        size_t pixels;
    };
    const crosshair_case cases[] = {
        {"middle", 160, 120, 21},
        {"bottom-left corner", 0, 0, 11},
        {"top-right corner", 319, 239, 11},
        {"just above the frame", 100, 240, 5},
        {"just right of the frame", 320, 50, 5},
        {"beyond reach", 325, 120, 0},
        {"far off, positive", cursor_off_frame, cursor_off_frame, 0},
        {"far off, negative", -cursor_off_frame, -cursor_off_frame, 0},
    };
    for (const crosshair_case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_frame();
        draw_crosshair_at(c.cx, c.cy);
        const std::set<point> got = plotted();
        EXPECT_EQ(got.size(), c.pixels);
        EXPECT_EQ(got, crosshair_points(c.cx, c.cy));
        for (const point &p : got) {
            const unsigned char *px = frame_layer + 4 * (320 * p.second + p.first);
            EXPECT_TRUE(px[0] == 255 && px[1] == 255 && px[2] == 255) << p.first << "," << p.second;
        }
    }

    // At the top row of a window only the lower arm shows, rows 239 to 235.
    clear_frame();
    draw_crosshair_at(100, 240);
    EXPECT_EQ(plotted(), (std::set<point>{{100, 239}, {100, 238}, {100, 237}, {100, 236}, {100, 235}}));
}

// A render window at zoom z, somewhere on the screen.
RECT window_at_zoom(int z)
{
    // The window stands away from the screen's origin, so a mapping that forgot to subtract its
    // left or bottom edge would fail.
    const LONG left = 40, top = 30;
    return RECT{left, top, left + 320 * z, top + 240 * z};
}

TEST(cursor_mapping, single_precision_cases)
{
    struct mapping_case {
        const char *name;
        int zoom;
        int x_offset;  // from the window's left edge
        int y_offset;  // up from the window's bottom edge
        int frame_x, frame_y;
    };
    // The expected rows include the rounding of single precision. 63 / 240 is 0.2625, which rounds
    // slightly down, so multiplying by 240 falls just short of 63 and truncates to 62. At zoom 3,
    // 189 / 720 is the same fraction and also gives 62. The top pixel row of a window maps to 240,
    // one above the last frame row.
    const mapping_case cases[] = {
        {"zoom 3, 300 right and 360 below the top", 3, 300, 360, 100, 120},
        {"zoom 1, y offset 63 lands one row low", 1, 0, 63, 0, 62},
        {"zoom 1, y offset 125", 1, 125, 125, 125, 124},
        {"zoom 1, y offset 126", 1, 126, 126, 126, 125},
        {"zoom 1, y offset 127", 1, 127, 127, 127, 126},
        {"zoom 3, y offset 189 lands one row low", 3, 189, 189, 63, 62},
        {"top-left pixel of the window", 2, 0, 480, 0, 240},
        {"row just under the window", 4, 1279, 0, 319, 0},
    };
    for (const mapping_case &c : cases) {
        SCOPED_TRACE(c.name);
        const RECT w = window_at_zoom(c.zoom);
        const POINT cursor{w.left + c.x_offset, w.bottom - c.y_offset};
        EXPECT_EQ(cursor_to_frame_x(cursor, w, 0), c.frame_x);
        EXPECT_EQ(cursor_to_frame_y(cursor, w, 0), c.frame_y);
    }
}

TEST(cursor_mapping, no_x_offset_is_rounded_away_at_any_zoom)
{
    for (int z = 1; z <= 4; ++z) {
        const RECT w = window_at_zoom(z);
        int wrong = 0;
        // The right edge itself is included and must give 320. Whole-number division is the
        // reference: at zoom 3, offset 299 belongs to column 99.
        for (int offset = 0; offset <= 320 * z; ++offset)
            if (cursor_to_frame_x(POINT{w.left + offset, w.top}, w, 0) != offset / z)
                ++wrong;
        EXPECT_EQ(wrong, 0) << "zoom " << z;
    }
}

TEST(cursor_mapping, cursor_outside_the_window_shows_no_crosshair)
{
    struct outside_case {
        const char *name;
        int dx, dy;  // cursor relative to the window's left and bottom edges
    };
    const outside_case cases[] = {
        {"one left of the window", -1, -100},
        {"far left of the window", -5000, -100},
        {"one below the window", 100, 1},
        {"far below the window", 100, 70000},
        {"left of and below", -1, 1},
    };
    // One coordinate out of reach is enough to hide both arms, so the other may be an ordinary
    // one. At zoom 4 an offset of -1 gives about 2^30, which still fits an int and is far beyond
    // the frame.
    for (const outside_case &c : cases) {
        for (int z = 1; z <= 4; ++z) {
            SCOPED_TRACE(testing::Message() << c.name << ", zoom " << z);
            const RECT w = window_at_zoom(z);
            const POINT cursor{w.left + c.dx, w.bottom + c.dy};
            const int cx = cursor_to_frame_x(cursor, w, 0);
            const int cy = cursor_to_frame_y(cursor, w, 0);
            // Room for the arms without overflow.
            EXPECT_TRUE(cx >= INT_MIN + 5 && cx <= INT_MAX - 5) << cx;
            EXPECT_TRUE(cy >= INT_MIN + 5 && cy <= INT_MAX - 5) << cy;
            clear_frame();
            draw_crosshair_at(cx, cy);
            EXPECT_TRUE(plotted().empty()) << "crosshair at " << cx << ", " << cy;
        }
    }
}

TEST(cursor_mapping, products_beyond_the_int_range)
{
    struct product_case {
        const char *name;
        int offset, span, scale;
        int expected;
    };
    // The expected values follow from reading the offset as an unsigned 32-bit number and the span
    // as a signed one. An offset of -1 becomes about 2^32: at zoom 1 and 2 the product does not
    // fit an int and gives cursor_off_frame, while at zoom 3 a third of it is 1431655765.3, whose
    // nearest single precision value is 1431655808. An empty span also gives cursor_off_frame.
    const product_case cases[] = {
        {"negative offset at zoom 1", -1, 320, 320, cursor_off_frame},
        {"negative offset at zoom 2, product at 2^31", -1, 640, 320, cursor_off_frame},
        {"negative offset at zoom 3 stays in range", -1, 960, 320, 1431655808},
        {"empty window", 0, 0, 320, cursor_off_frame},
        {"empty window, cursor inside", 5, 0, 240, cursor_off_frame},
        {"huge negative span", INT_MIN, -1, 240, -cursor_off_frame},
        {"small negative span", 100, -200, 240, -120},
    };
    for (const product_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map_cursor(c.offset, c.span, c.scale), c.expected);
    }
}

TEST(cursor_mapping, corrections_move_the_offset_or_the_height)
{
    const RECT w = window_at_zoom(1);
    const POINT cursor{w.left + 100, w.bottom - 120};
    EXPECT_EQ(cursor_to_frame_x(cursor, w, 30), 130);   // added to the cursor offset
    // 100 - 101 leaves an offset of -1, the same as a cursor one pixel left of the window.
    EXPECT_EQ(cursor_to_frame_x(cursor, w, -101), cursor_off_frame);
    // The height becomes 240 + 240 = 480, and 120 / 480 of 240 rows is 60.
    EXPECT_EQ(cursor_to_frame_y(cursor, w, 240), 60);   // added to the window height
    EXPECT_LT(cursor_to_frame_y(cursor, w, -2000), 0);  // a negative height
}

}  // namespace
