#include "text/text_draw.h"
#include "frame/frame_layers.h"
#include "text/glyphs.h"
#include <cstdint>
#include <cstring>

char text_line[260];
int pen_x, glyph_index, glyph_width;

// Pen positions wrap instead of overflowing: a text placed near the int
// limits is far outside the frame either way.
static int wrap_add(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Cell coordinates are formed in 64 bits, so any x and y are safe.
static void plot_cell(int64_t x, int64_t y, int r, int g, int b)
{
    if (x < 0 || y < 0 || x >= frame_width || y >= frame_height)
        return;
    plot_pixel(static_cast<int>(x), static_cast<int>(y), static_cast<unsigned char>(r),
               static_cast<unsigned char>(g), static_cast<unsigned char>(b));
}

// Characters before the NUL, never looking past the end of the buffer.
static int bounded_length(const char *text, size_t capacity)
{
    const void *nul = std::memchr(text, 0, capacity);
    return nul ? static_cast<int>(static_cast<const char *>(nul) - text) : static_cast<int>(capacity);
}

// The 8-column glyph of code c, or null where the font has none: codes of
// 128 and above, empty slots, and the short marker strings. The routines
// read rows 0 to 9 and at most column 7, so a glyph needs 80 characters
// and a width digit of 1 to 7.
static const char *glyph_8(const char *const *font, unsigned char c)
{
    if (c >= 128)
        return nullptr;
    const char *s = font[c];
    if (!s || s[0] < '1' || s[0] > '7' || std::memchr(s, 0, 80))
        return nullptr;
    return s;
}

// The 10-column glyph of code c, or null; rows 1 to 12 end at character 127.
static const char *glyph_10(const char *const *font, unsigned char c)
{
    if (c >= 128)
        return nullptr;
    const char *s = font[c];
    if (!s || std::memchr(s, 0, 128))
        return nullptr;
    return s;
}

// A character without a glyph moves the pen as the font's space does.
static int width_of(const char *glyph, const char *const *font, int space_width)
{
    if (glyph)
        return glyph[0] - '0';
    const char *space = glyph_8(font, ' ');
    return space ? space[0] - '0' : space_width;
}

static bool ink(const char *glyph, int cell)
{
    return glyph && glyph[cell] != '0';
}

// One line in an 8-column font with the shared pen. Ink cell (i, j) lands
// on column pen_x + j + shift and row y + rows * (i - 2).
static void draw_8_column(const char *const *font, int space_width, int x, int y, int shift, int rows,
                          int r, int g, int b)
{
    pen_x = x;
    glyph_index = 0;
    const int length = bounded_length(text_line, sizeof text_line);
    while (glyph_index < length) {
        const char *glyph = glyph_8(font, static_cast<unsigned char>(text_line[glyph_index]));
        glyph_width = width_of(glyph, font, space_width);
        for (int i = 1; i <= 9; ++i)
            for (int j = 0; j < glyph_width; ++j)
                if (ink(glyph, 8 * i + j))
                    plot_cell(int64_t{pen_x} + j + shift, int64_t{y} + rows * (i - 2), r, g, b);
        pen_x = wrap_add(pen_x, glyph_width + 1);
        ++glyph_index;
    }
}

// One line in font_c, 8 pixels a character whatever the glyph. Ink cell
// (i, j) lands on column pen_x + j and row y + rows * i.
static void draw_10_column(const char *text, int length, int x, int y, int rows, int r, int g, int b)
{
    pen_x = x;
    glyph_index = 0;
    while (glyph_index < length) {
        const char *glyph = glyph_10(font_c, static_cast<unsigned char>(text[glyph_index]));
        glyph_width = 8;
        if (glyph) {
            // Locals, not the shared pen: every frame draws fourteen lines,
            // and stores into the frame could otherwise alias the globals.
            const int64_t left = pen_x;
            for (int i = 1; i <= 12; ++i) {
                const int64_t row = int64_t{y} + rows * i;
                if (row < 0 || row >= frame_height)
                    continue;
                const char *cells = glyph + 10 * i;
                for (int j = 0; j < 8; ++j)
                    if (cells[j] != '0')
                        plot_cell(left + j, row, r, g, b);
            }
        }
        pen_x = wrap_add(pen_x, glyph_width);
        ++glyph_index;
    }
}

void draw_text_a(int x, int y, int r, int g, int b)
{
    draw_8_column(font_a, 2, x, y, 0, -1, r, g, b);
}

void draw_text_b(int x, int y, int r, int g, int b)
{
    draw_8_column(font_b, 3, x, y, 1, +1, r, g, b);
}

void draw_text_a_shadowed(int x, int y, int r, int g, int b)
{
    draw_text_a(x, wrap_add(y, 1), 0, 0, 0);
    draw_text_a(x, y, r, g, b);
}

void draw_text_c(int x, int y, int r, int g, int b)
{
    draw_10_column(text_line, bounded_length(text_line, sizeof text_line), x, y, -1, r, g, b);
}

// Row 1 lands on y + 1: the glyphs stand upside down in the frame.
void draw_string_c(const char *text, int x, int y, int r, int g, int b)
{
    if (!text)
        text = "";
    draw_10_column(text, static_cast<int>(std::strlen(text)), x, y, +1, r, g, b);
}

// Keeps its own pen and reads one column past the width, the gap included;
// the hook sees every cell, ink or not. A character without a glyph is
// stepped through as the space is: blank cells, the space's advance.
void draw_text_a_hooked(int x, int y, int r, int g, int b, int tag)
{
    int pen = x;
    const int length = bounded_length(text_line, sizeof text_line);
    for (int index = 0; index < length; ++index) {
        const char *glyph = glyph_8(font_a, static_cast<unsigned char>(text_line[index]));
        const int n = width_of(glyph, font_a, 2) + 1;
        for (int i = 1; i <= 9; ++i) {
            for (int j = 0; j < n; ++j) {
                if (ink(glyph, 8 * i + j))
                    plot_cell(int64_t{pen} + j, int64_t{y} + i - 2, r, g, b);
                glyph_cell_hook(wrap_add(pen, j), wrap_add(y, i), tag);
            }
        }
        pen = wrap_add(pen, n);
    }
}

void glyph_cell_hook(int, int, int) {}
