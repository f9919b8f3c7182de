#pragma once
// The walk's own glyphs for the Windows-1252 characters above 127 (the
// accented letters, the quotes, the signs), which the program's fonts do
// not have, drawn in the style of font_c, the 8 x 12 font the walk writes
// its notes in: small letters keep font_c's, an accent above them in rows
// 2 and 3; capitals under an accent stand two rows shorter (rows 4 to 10,
// the accent in rows 1 and 2), under a diaeresis one row (rows 3 to 10,
// the dots in row 1), so that they stand apart from the small letters.

// Rows 1 to 12 of the glyph of code 128 + i, bit 7 the leftmost column; a
// code that Windows-1252 leaves undefined has no ink.
extern const unsigned char letter_glyphs[128][12];

// Whether the walk can draw the character: printable ASCII, or a character
// of Windows-1252 above 127.
bool letter_drawable(unsigned char c);

// `text` upright in font_c, as draw_text_c draws text_line (row 1 on
// y - 1, row 12 on y - 12, 8 pixels a character), with the glyphs above
// for the codes past 127. Leaves text_line and the pen as they were.
void draw_letters(const char *text, int x, int y, int r, int g, int b);
