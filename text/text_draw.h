#pragma once
// Drawing one line of text into the frame, glyph by glyph through
// plot_pixel: ink cells only, no background. Frame rows count upward, so a
// routine whose glyph rows run downward from y stands its text upright, and
// one whose rows run upward draws it upside down.

extern char text_line[260];  // the line the routines draw: at most 259 characters and the NUL
// The shared pen: where the next glyph starts, the index of the character
// being drawn and the width of the last glyph. Every routine but
// draw_text_a_hooked leaves them as the line ends.
extern int pen_x, glyph_index, glyph_width;

// text_line in font_a (the small proportional font), upright: glyph row 1 on
// frame row y + 1, row 9 on y - 7; the pen moves width + 1 a glyph.
void draw_text_a(int x, int y, int r, int g, int b);
// text_line in font_a, upside down (row 1 on y - 1, row 9 on y + 7), with
// its own pen and one column more a glyph than draw_text_a; it hands every
// cell it reads, ink or not, to a hook that does nothing.
void draw_text_a_hooked(int x, int y, int r, int g, int b, int tag);
// draw_text_a in black one row higher, then in the colour: upright, with a
// dark edge along the top of the strokes.
void draw_text_a_shadowed(int x, int y, int r, int g, int b);
// text_line in font_b (the small font of three-column glyphs), upside down:
// row 1 on y - 1, row 9 on y + 7, one column right of the pen.
void draw_text_b(int x, int y, int r, int g, int b);
// draw_text_b's line turned the right way up over the same rows: row 1 on
// y + 7, row 9 on y - 1. Draws nothing unless rows y - 1 to y + 7 lie in the
// frame.
void draw_text_b_upright(int x, int y, int r, int g, int b);
// text_line in font_c (the 8 x 12 font of the HUD), upright: row 1 on
// y - 1, row 12 on y - 12; 8 pixels a character.
void draw_text_c(int x, int y, int r, int g, int b);
// `text` in font_c, upside down: row 1 on y + 1, row 12 on y + 12.
void draw_string_c(const char *text, int x, int y, int r, int g, int b);
// `text` in font_c, upright as draw_text_c draws text_line, leaving
// text_line and the pen as they were: for drawing a line again over a
// picture without disturbing what the last line left.
void draw_string_c_upright(const char *text, int x, int y, int r, int g, int b);
