#include "frame/lines.h"

#include <cstdint>

#include "frame/frame_layers.h"

void fill_box(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            plot_pixel(x, y, r, g, b);
}

// Deltas and the error term are 64-bit so that no pair of endpoints can
// overflow; the current point always lies between the endpoints.
void draw_line(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b)
{
    const int64_t dx = x1 > x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
    const int64_t dy = y1 > y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
    int x = x0;
    int y = y0;
    plot_pixel(x, y, r, g, b);
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);

    // The error term starts at the minor delta and steps only when it
    // exceeds the major one, so B->A can differ from A->B.
    if (dx > dy) {
        int64_t e = dy;
        for (int64_t n = 0; n < dx; ++n) {
            e += dy;
            if (e > dx) {
                e -= dx;
                y += sy;
            }
            x += sx;
            plot_pixel(x, y, r, g, b);
        }
    } else {
        int64_t e = dx;
        for (int64_t n = 0; n < dy; ++n) {
            e += dx;
            if (e > dy) {
                e -= dy;
                x += sx;
            }
            y += sy;
            plot_pixel(x, y, r, g, b);
        }
    }
}

void draw_crosshair_at(int cx, int cy)
{
    draw_line(cx, cy, cx + 5, cy, 255, 255, 255);
    draw_line(cx, cy, cx, cy + 5, 255, 255, 255);  // +y is up in the frame
    draw_line(cx, cy, cx - 5, cy, 255, 255, 255);
    draw_line(cx, cy, cx, cy - 5, 255, 255, 255);
}

int map_cursor(int offset, int span, int scale)
{
    // Each step rounded to single precision: at zoom 1 an offset of 63 on
    // a span of 240 lands on row 62, and the crosshair must sit there too.
    const float num = static_cast<float>(static_cast<uint32_t>(offset));
    const float den = static_cast<float>(span);
    const float quotient = num / den;
    const float product = quotient * static_cast<float>(scale);

    // Strict bounds: every float inside them truncates to at most
    // 2147483520 in magnitude, which leaves room for cx +- 5.
    constexpr float limit = 2147483648.0f;
    if (product > -limit && product < limit)
        return static_cast<int>(product);
    return product < 0 ? -cursor_off_frame : cursor_off_frame;  // NaN too
}

// Offsets and spans are formed in 32 bits with wrap-around, as the mapping
// takes them; unsigned arithmetic keeps that free of overflow.
static int wrap_sum(int64_t a, int64_t b, int64_t c)
{
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) + static_cast<uint32_t>(c));
}

int cursor_to_frame_x(POINT cursor, RECT window, int correction)
{
    const int offset = wrap_sum(cursor.x, -int64_t{window.left}, correction);
    const int span = wrap_sum(window.right, -int64_t{window.left}, 0);
    return map_cursor(offset, span, frame_width);
}

int cursor_to_frame_y(POINT cursor, RECT window, int correction)
{
    const int offset = wrap_sum(window.bottom, -int64_t{cursor.y}, 0);
    const int span = wrap_sum(window.bottom, -int64_t{window.top}, correction);
    return map_cursor(offset, span, frame_height);
}

// Cursor and rectangle are read afresh on every call. If either cannot be
// read there is no position to show: the result lies outside the frame.
static bool read_cursor_and_window(HWND window, POINT &cursor, RECT &rect)
{
    cursor = POINT{};
    rect = RECT{};
    return GetCursorPos(&cursor) && GetWindowRect(window, &rect);
}

// The corrected forms of the mapping; the frame asks for them uncorrected.
static int cursor_frame_x_corrected(HWND window, int correction)
{
    POINT cursor;
    RECT rect;
    if (!read_cursor_and_window(window, cursor, rect))
        return cursor_off_frame;
    return cursor_to_frame_x(cursor, rect, correction);
}

// The middle argument is taken and not used.
static int cursor_frame_y_corrected(HWND window, int, int correction)
{
    POINT cursor;
    RECT rect;
    if (!read_cursor_and_window(window, cursor, rect))
        return cursor_off_frame;
    return cursor_to_frame_y(cursor, rect, correction);
}

int cursor_frame_x(HWND window)
{
    return cursor_frame_x_corrected(window, 0);
}

int cursor_frame_y(HWND window)
{
    return cursor_frame_y_corrected(window, 0, 0);
}
