#pragma once
// The three bitmap fonts, one glyph or marker string per character code.

extern const char *const font_a[128];
extern const char *const font_b[256];
extern const char *const font_c[256];
