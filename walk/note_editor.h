#pragma once
// The editor of a cell's note (N on the full map): the text typed (the
// window's characters, in the keyboard's layout), Backspace taking the
// last one away, Enter keeping it, Escape dropping it; and how a note goes
// on the frame's lines.

bool note_editor_open();
// Opens on the cell with its note, if any, at the press that opened it
// (its key_press number): what that press and those before it typed is not
// part of the note, what the presses after it type is.
void open_note_editor(int x, int y, int level, unsigned press);
// The characters typed before that press (all of them by default): kept,
// dropped or added to.
void take_typed_note(unsigned before_press = ~0u);
// Over the view or the full map, while it is open.
void draw_note_editor();

// A note on at most two lines of the frame's font_c width: whole when it
// fits, else cut at the last space that leaves both parts short enough,
// else at the line's end. Returns the number of lines.
constexpr int note_line_chars = 40;
static_assert(2 * note_line_chars >= 80, "the longest note fits two lines");
int split_note(const char *text, char first[note_line_chars + 1], char second[note_line_chars + 1]);
