#pragma once
// The three bitmap fonts, one glyph or marker string per character code.

extern const char *const font_a[128];
extern const char *const font_b[256];
extern const char *const font_c[256];

// The same glyphs as ink masks, read from the strings at compile time by the
// rules the text routines follow: bit j of a row is column j. A code without
// a glyph has no ink (and in font_a and font_b the space's width).
struct small_glyph_ink {
    unsigned char width;     // the pen moves width + 1
    unsigned char rows[9];   // rows 1 to 9, all eight columns
};
struct wide_glyph_ink {
    unsigned char rows[12];  // rows 1 to 12, columns 0 to 7
};
extern const small_glyph_ink font_a_ink[256];
extern const small_glyph_ink font_b_ink[256];
extern const wide_glyph_ink font_c_ink[256];
