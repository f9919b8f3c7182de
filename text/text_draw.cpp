// Stand-in until the text routines land.
#include "text/text_draw.h"
char text_line[260];
int pen_x, glyph_index, glyph_width;
void draw_text_a(int, int, int, int, int) {}
void draw_text_a_hooked(int, int, int, int, int, int) {}
void draw_text_a_shadowed(int, int, int, int, int) {}
void draw_text_b(int, int, int, int, int) {}
void draw_text_c(int, int, int, int, int) {}
void draw_string_c(const char *, int, int, int, int, int) {}
void glyph_cell_hook(int, int, int) {}
