// Draws the three fonts enlarged into a binary PPM picture, so that their
// glyphs can be looked at and reviewed: every slot from 32 to 127 on a grid
// (the columns inside a glyph's width are tinted, slots without a glyph are
// dark red), then sample lines set with each font's own pen advance; and
// the walk's own glyphs for 128 to 255 beside font_c, with lines that mix
// the two as the walk's notes do.
//
//   font_sheet out.ppm
#include "text/glyphs.h"
#include "walk/letters.h"

#include <cstdio>
#include <cstring>
#include <vector>

static const int sheet_width = 1280;
static const int sheet_height = 2400;
static std::vector<unsigned char> sheet(sheet_width * sheet_height * 3, 24);

static void fill(int x, int y, int w, int h, int r, int g, int b)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            if (xx < 0 || yy < 0 || xx >= sheet_width || yy >= sheet_height) continue;
            unsigned char *p = &sheet[(yy * sheet_width + xx) * 3];
            p[0] = static_cast<unsigned char>(r);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(b);
        }
}

static bool is_small_glyph(const char *s) { return std::strlen(s) >= 80; }

// One glyph cell by cell at the given scale, its first `columns` columns;
// tint marks the columns the width digit covers.
static void draw_small_glyph(const char *s, int x, int y, int scale, int columns, bool tint)
{
    int width = s[0] - '0';
    for (int row = 1; row <= 9; ++row)
        for (int col = 0; col < columns; ++col) {
            int px = x + col * scale, py = y + (row - 1) * scale;
            if (s[8 * row + col] != '0')
                fill(px, py, scale, scale, 255, 255, 255);
            else if (tint && col < width)
                fill(px, py, scale, scale, 40, 60, 110);
        }
}

static void draw_c_glyph(const char *s, int x, int y, int scale, bool tint)
{
    for (int row = 1; row <= 12; ++row)
        for (int col = 0; col < 8; ++col) {
            int px = x + col * scale, py = y + (row - 1) * scale;
            if (s[10 * row + col] != '0')
                fill(px, py, scale, scale, 255, 255, 255);
            else if (tint)
                fill(px, py, scale, scale, 40, 60, 110);
        }
}

// A line of text in font_c, used for the labels.
static void label(const char *text, int x, int y, int scale)
{
    for (; *text; ++text, x += 8 * scale)
        if (static_cast<unsigned char>(*text) < 128 && std::strlen(font_c[static_cast<unsigned char>(*text)]) == 130)
            draw_c_glyph(font_c[static_cast<unsigned char>(*text)], x, y, scale, false);
}

// As the text routines set a line: the columns inside the width, the pen on
// by width digit + 1; a code without a glyph steps like the space.
static void sample_small(const char *const *font, const char *text, int x, int y, int scale)
{
    for (; *text; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        const char *s = c < 128 && is_small_glyph(font[c]) ? font[c] : font[int{' '}];
        draw_small_glyph(s, x, y, scale, s[0] - '0', false);
        x += (s[0] - '0' + 1) * scale;
    }
}

static void sample_c(const char *text, int x, int y, int scale) { label(text, x, y, scale); }

static const char *const samples[] = {
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
    "The quick brown fox jumps over the lazy dog. Sphinx of black quartz, judge my vow!",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_ {|} mail@host.org 3.14 (x+y)=z; f(g)? 50% a_b",
};

static int small_section(const char *name, const char *const *font, int y)
{
    const int scale = 6, cell_w = 8 * scale + 14, cell_h = 9 * scale + 14;
    label(name, 8, y, 2);
    y += 30;
    for (int c = 32; c < 128; ++c) {
        int x = 8 + ((c - 32) % 16) * cell_w, top = y + ((c - 32) / 16) * cell_h;
        fill(x - 1, top - 1, 8 * scale + 2, 9 * scale + 2, 60, 60, 60);
        fill(x, top, 8 * scale, 9 * scale, 0, 0, 0);
        if (is_small_glyph(font[c]))
            draw_small_glyph(font[c], x, top, scale, 8, true);
        else
            fill(x, top, 8 * scale, 9 * scale, 90, 0, 0);
        // Rows 3 and 7 (cap top and baseline) as ticks at the left.
        fill(x - 5, top + 2 * scale, 3, scale, 200, 200, 0);
        fill(x - 5, top + 6 * scale, 3, scale, 200, 200, 0);
    }
    y += 6 * cell_h + 6;
    for (const char *text : samples) {
        sample_small(font, text, 8, y, 2);
        y += 9 * 2 + 6;
    }
    for (const char *text : samples) {
        sample_small(font, text, 8, y, 1);
        y += 9 + 3;
    }
    return y + 16;
}

static int c_section(int y)
{
    const int scale = 4, cell_w = 8 * scale + 12, cell_h = 12 * scale + 12;
    label("font_c", 8, y, 2);
    y += 30;
    for (int c = 32; c < 128; ++c) {
        int x = 8 + ((c - 32) % 16) * cell_w, top = y + ((c - 32) / 16) * cell_h;
        fill(x - 1, top - 1, 8 * scale + 2, 12 * scale + 2, 60, 60, 60);
        fill(x, top, 8 * scale, 12 * scale, 0, 0, 0);
        if (std::strlen(font_c[c]) == 130)
            draw_c_glyph(font_c[c], x, top, scale, true);
        else
            fill(x, top, 8 * scale, 12 * scale, 90, 0, 0);
    }
    y += 6 * cell_h + 6;
    for (const char *text : samples) {
        sample_c(text, 8, y, 1);
        y += 14;
    }
    return y + 16;
}

static void draw_letter(const unsigned char *rows, int x, int y, int scale, bool tint)
{
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 8; ++col) {
            int px = x + col * scale, py = y + row * scale;
            if (rows[row] >> (7 - col) & 1)
                fill(px, py, scale, scale, 255, 255, 255);
            else if (tint)
                fill(px, py, scale, scale, 40, 60, 110);
        }
}

// A line as the walk writes a note: font_c below 128, its own glyphs above.
static void sample_letters(const char *text, int x, int y, int scale)
{
    for (; *text; ++text, x += 8 * scale) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c >= 128)
            draw_letter(letter_glyphs[c - 128], x, y, scale, false);
        else if (std::strlen(font_c[c]) == 130)
            draw_c_glyph(font_c[c], x, y, scale, false);
    }
}

// Windows-1252, as the walk's notes keep their text.
static const char *const letter_samples[] = {
    "Gr\xFC\xDF" "e aus K\xF6ln: \xC4rger, \xD6l, \xDC" "bel, Ma\xDF",
    "Ch\xE2teau, \xE9l\xE8ve, gar\xE7on, \xE0 c\xF4t\xE9, na\xEFve, \x9C" "uvre",
    "\xBFQu\xE9 a\xF1o? \xA1Se\xF1or! \xD1" "and\xFA \x97 S\xE3o Paulo, \xC6r\xF8",
    "\x80 \xA3 \xA5 \xA2 \xA9 \xAE \x99 \xA7 \xB6 \xB0 \xB1 \xBD \xBC \xBE \xAB \xBB \x93 \x94 \x84 \x85",
};

static int letters_section(int y)
{
    const int scale = 4, cell_w = 8 * scale + 12, cell_h = 12 * scale + 12;
    label("walk letters", 8, y, 2);
    y += 30;
    for (int c = 128; c < 256; ++c) {
        int x = 8 + ((c - 128) % 16) * cell_w, top = y + ((c - 128) / 16) * cell_h;
        fill(x - 1, top - 1, 8 * scale + 2, 12 * scale + 2, 60, 60, 60);
        fill(x, top, 8 * scale, 12 * scale, 0, 0, 0);
        if (letter_drawable(static_cast<unsigned char>(c)))
            draw_letter(letter_glyphs[c - 128], x, top, scale, true);
        else
            fill(x, top, 8 * scale, 12 * scale, 90, 0, 0);
    }
    y += 8 * cell_h + 6;
    for (const char *text : letter_samples) {
        sample_letters(text, 8, y, 2);
        y += 12 * 2 + 6;
    }
    for (const char *text : letter_samples) {
        sample_letters(text, 8, y, 1);
        y += 14;
    }
    return y + 16;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_sheet out.ppm\n");
        return 2;
    }
    int y = 8;
    y = small_section("font_a", font_a, y);
    y = small_section("font_b", font_b, y);
    y = c_section(y);
    y = letters_section(y);
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", sheet_width, y < sheet_height ? y : sheet_height);
    int rows = y < sheet_height ? y : sheet_height;
    bool ok = std::fwrite(sheet.data(), 3, static_cast<std::size_t>(sheet_width) * rows, f) ==
              static_cast<std::size_t>(sheet_width) * rows;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "font_sheet: could not write %s\n", argv[1]);
    return ok ? 0 : 1;
}
