#pragma once
// Drawing one line of text into the frame.

extern char text_line[260];
extern int pen_x, glyph_index, glyph_width;

void draw_text_a(int x, int y, int r, int g, int b);
void draw_text_a_hooked(int x, int y, int r, int g, int b, int tag);
void draw_text_a_shadowed(int x, int y, int r, int g, int b);
void draw_text_b(int x, int y, int r, int g, int b);
void draw_text_c(int x, int y, int r, int g, int b);
void draw_string_c(const char *text, int x, int y, int r, int g, int b);
void glyph_cell_hook(int x, int y, int tag);
