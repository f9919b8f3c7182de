#include "text/text_draw.h"
#include "frame/frame_layers.h"
#include "text/glyphs.h"
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

// A frame pixel's four bytes as one word, as plot_pixel writes them.
static uint32_t frame_pixel(int r, int g, int b)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                    static_cast<unsigned char>(b), 255};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}

#if defined(__SSE2__) || defined(_M_X64)
// Lane k all ones where bit k of the index is set, for pixels 0-3 and 4-7.
struct eight_lanes {
    alignas(16) uint32_t lane[8];
};
static constexpr auto lanes_of_bits = [] {
    std::array<eight_lanes, 256> table{};
    for (int bits = 0; bits < 256; ++bits)
        for (int k = 0; k < 8; ++k)
            table[bits].lane[k] = (bits >> k & 1) ? ~0u : 0u;
    return table;
}();

// Rows 1 to Count of a glyph whose eight columns and Count rows all lie in
// the frame, from `out` on, `stride` bytes a row. Every cell is written, the
// ones without ink with their own value, so there is no branch per cell.
template <int Count>
static void put_rows(unsigned char *out, int64_t stride, const unsigned char *rows, unsigned columns,
                     uint32_t pixel)
{
    if (pixel == ~0u) {
        // White, every bit set: the lanes themselves.
        for (int i = 0; i < Count; ++i, out += stride) {
            const __m128i *lanes = reinterpret_cast<const __m128i *>(lanes_of_bits[rows[i] & columns].lane);
            __m128i *cells = reinterpret_cast<__m128i *>(out);
            _mm_storeu_si128(cells, _mm_or_si128(_mm_loadu_si128(cells), _mm_load_si128(lanes)));
            _mm_storeu_si128(cells + 1, _mm_or_si128(_mm_loadu_si128(cells + 1), _mm_load_si128(lanes + 1)));
        }
        return;
    }
    // old ^ ((old ^ colour) & lanes): the colour in the lanes, old elsewhere.
    const __m128i colour = _mm_set1_epi32(static_cast<int>(pixel));
    for (int i = 0; i < Count; ++i, out += stride) {
        const __m128i *lanes = reinterpret_cast<const __m128i *>(lanes_of_bits[rows[i] & columns].lane);
        __m128i *cells = reinterpret_cast<__m128i *>(out);
        for (int half = 0; half < 2; ++half) {
            const __m128i old = _mm_loadu_si128(cells + half);
            _mm_storeu_si128(cells + half,
                             _mm_xor_si128(old, _mm_and_si128(_mm_xor_si128(old, colour), _mm_load_si128(lanes + half))));
        }
    }
}
#else
template <int Count>
static void put_rows(unsigned char *out, int64_t stride, const unsigned char *rows, unsigned columns,
                     uint32_t pixel)
{
    for (int i = 0; i < Count; ++i, out += stride)
        for (unsigned bits = rows[i] & columns; bits != 0; bits &= bits - 1)
            std::memcpy(out + 4 * std::countr_zero(bits), &pixel, 4);
}
#endif

// The frame address of row 1 of a line's glyphs at column 0, row i landing
// on frame row base + step * i (step is +-1); null unless rows 1 to Count
// all lie inside the frame.
template <int Count>
static unsigned char *whole_rows(int64_t base, int step)
{
    const int64_t first = base + step, last = base + int64_t{step} * Count;
    if (first < 0 || first >= frame_height || last < 0 || last >= frame_height)
        return nullptr;
    return frame_layer + 4 * frame_width * first;
}

// A glyph cut off at an edge of the frame, cell by cell as plot_pixel cuts
// off each one: rows 1 to Count as above, bit j of a row on column left + j,
// `columns` the bits the routine reads.
template <int Count>
static void plot_glyph_clipped(const unsigned char *rows, unsigned columns, int64_t left, int64_t base, int step,
                               uint32_t pixel)
{
    if (left <= -8 || left >= frame_width)
        return;
    // The rows that land inside the frame: base + step * i in [0, height).
    const int64_t lowest = step > 0 ? -base : base - (frame_height - 1);
    const int64_t highest = step > 0 ? frame_height - 1 - base : base;
    if (lowest > Count || highest < 1 || lowest > highest)
        return;
    const int first = static_cast<int>(lowest > 1 ? lowest : 1);
    const int last = static_cast<int>(highest < Count ? highest : Count);
    int shift = 0;
    if (left < 0)
        shift = static_cast<int>(-left);
    else if (left > frame_width - 8)
        columns &= (1u << (frame_width - left)) - 1;
    unsigned char *out = frame_layer + 4 * (frame_width * (base + step * int64_t{first}) + left + shift);
    for (int i = first; i <= last; ++i, out += 4 * int64_t{frame_width} * step)
        for (unsigned bits = (rows[i - 1] & columns) >> shift; bits != 0; bits &= bits - 1)
            std::memcpy(out + 4 * std::countr_zero(bits), &pixel, 4);
}

// One glyph of a line: straight-line rows where it lies wholly inside the
// frame (`line` from whole_rows), else cell by cell.
template <int Count>
static void plot_glyph(unsigned char *line, const unsigned char *rows, unsigned columns, int64_t left,
                       int64_t base, int step, uint32_t pixel)
{
    if (line && left >= 0 && left <= frame_width - 8)
        put_rows<Count>(line + 4 * left, 4 * int64_t{frame_width} * step, rows, columns, pixel);
    else
        plot_glyph_clipped<Count>(rows, columns, left, base, step, pixel);
}

static bool ink(const small_glyph_ink &glyph, int i, int j)
{
    return (glyph.rows[i - 1] >> j & 1) != 0;
}

// One line of text_line in font_a or font_b (glyphs of up to 8 columns,
// `width` of them read) with the shared pen. Ink cell (i, j) lands on column
// pen_x + j + shift and row y + row_step * (i - 2): row_step -1 stands the
// text upright, +1 turns it upside down.
static void draw_small_font_line(const small_glyph_ink *font, int x, int y, int shift, int row_step, int r, int g,
                                 int b)
{
    const uint32_t pixel = frame_pixel(r, g, b);
    const int64_t base = int64_t{y} - 2 * row_step;
    unsigned char *line = whole_rows<9>(base, row_step);
    // Locals, not the shared pen: stores into the frame could otherwise
    // alias it. It is the same once the line is done.
    const int length = bounded_length(text_line, sizeof text_line);
    int pen = x, width = glyph_width;
    for (int index = 0; index < length; ++index) {
        const small_glyph_ink &glyph = font[static_cast<unsigned char>(text_line[index])];
        width = glyph.width;
        plot_glyph<9>(line, glyph.rows, (1u << width) - 1, int64_t{pen} + shift, base, row_step, pixel);
        pen = wrap_add(pen, width + 1);
    }
    pen_x = pen;
    glyph_index = length;
    glyph_width = width;
}

// One line in font_c (8 x 12 glyphs), 8 pixels a character whatever the
// glyph. Ink cell (i, j) lands on column pen + j and row y + row_step * i:
// row_step -1 stands the text upright, +1 turns it upside down. Returns
// where the pen ends; the shared pen is the caller's to set.
static int ink_font_c_line(const char *text, int length, int x, int y, int row_step, int r, int g, int b)
{
    const uint32_t pixel = frame_pixel(r, g, b);
    unsigned char *line = whole_rows<12>(y, row_step);
    int pen = x;
    for (int index = 0; index < length; ++index) {
        const wide_glyph_ink &glyph = font_c_ink[static_cast<unsigned char>(text[index])];
        plot_glyph<12>(line, glyph.rows, 0xFF, pen, y, row_step, pixel);
        pen = wrap_add(pen, 8);
    }
    return pen;
}

static void draw_font_c_line(const char *text, int length, int x, int y, int row_step, int r, int g, int b)
{
    pen_x = ink_font_c_line(text, length, x, y, row_step, r, g, b);
    glyph_index = length;
    if (length > 0)
        glyph_width = 8;
}

void draw_text_a(int x, int y, int r, int g, int b)
{
    draw_small_font_line(font_a_ink, x, y, 0, -1, r, g, b);
}

void draw_text_b(int x, int y, int r, int g, int b)
{
    draw_small_font_line(font_b_ink, x, y, 1, +1, r, g, b);
}

// Drawn white into a cleared copy of its nine rows and turned over: row i of
// draw_text_b, at y + i - 2, lands at y + 8 - i.
void draw_text_b_upright(int x, int y, int r, int g, int b)
{
    const int low = y - 1, high = y + 7;
    if (low < 0 || high >= frame_height)
        return;
    constexpr int row_bytes = frame_width * 4;
    static unsigned char kept[9 * row_bytes];
    unsigned char *band = frame_layer + low * row_bytes;
    std::memcpy(kept, band, sizeof kept);
    std::memset(band, 0, sizeof kept);
    draw_text_b(x, y, 255, 255, 255);
    for (int row = 0; row < 9; ++row) {
        const unsigned char *drawn = band + row * row_bytes;
        unsigned char *to = kept + (8 - row) * row_bytes;
        for (int px = 0; px < frame_width; ++px) {
            if (drawn[4 * px] != 255)
                continue;
            to[4 * px] = static_cast<unsigned char>(r);
            to[4 * px + 1] = static_cast<unsigned char>(g);
            to[4 * px + 2] = static_cast<unsigned char>(b);
            to[4 * px + 3] = 255;
        }
    }
    std::memcpy(band, kept, sizeof kept);
}

void draw_text_a_shadowed(int x, int y, int r, int g, int b)
{
    draw_text_a(x, wrap_add(y, 1), 0, 0, 0);
    draw_text_a(x, y, r, g, b);
}

void draw_text_c(int x, int y, int r, int g, int b)
{
    draw_font_c_line(text_line, bounded_length(text_line, sizeof text_line), x, y, -1, r, g, b);
}

// Row 1 lands on y + 1: the glyphs stand upside down in the frame.
void draw_string_c(const char *text, int x, int y, int r, int g, int b)
{
    if (!text)
        text = "";
    draw_font_c_line(text, static_cast<int>(std::strlen(text)), x, y, +1, r, g, b);
}

void draw_string_c_upright(const char *text, int x, int y, int r, int g, int b)
{
    if (text)
        ink_font_c_line(text, static_cast<int>(std::strlen(text)), x, y, -1, r, g, b);
}

// Called for every glyph cell that draw_text_a_hooked reads; it does nothing.
static void glyph_cell_hook(int, int, int) {}

// Keeps its own pen and reads one column past the width, the gap included;
// the hook sees every cell, ink or not. A character without a glyph is
// stepped through as the space is: blank cells, the space's advance.
void draw_text_a_hooked(int x, int y, int r, int g, int b, int tag)
{
    int pen = x;
    const int length = bounded_length(text_line, sizeof text_line);
    for (int index = 0; index < length; ++index) {
        const small_glyph_ink &glyph = font_a_ink[static_cast<unsigned char>(text_line[index])];
        const int n = glyph.width + 1;
        for (int i = 1; i <= 9; ++i) {
            for (int j = 0; j < n; ++j) {
                if (ink(glyph, i, j))
                    plot_cell(int64_t{pen} + j, int64_t{y} + i - 2, r, g, b);
                glyph_cell_hook(wrap_add(pen, j), wrap_add(y, i), tag);
            }
        }
        pen = wrap_add(pen, n);
    }
}
