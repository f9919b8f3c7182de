// Stand-in until the glyph tables land.
#include "text/glyphs.h"
const char *const font_a[128] = {};
const char *const font_b[256] = {};
const char *const font_c[256] = {};
