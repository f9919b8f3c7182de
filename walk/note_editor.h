#pragma once
// The one-line editor of a cell's note (N on the full map): the text typed
// (the window's characters, in the keyboard's layout), Backspace taking
// the last one away, Enter keeping it, Escape dropping it.

bool note_editor_open();
// Opens on the cell with its note, if any; what was typed before is not
// part of it.
void open_note_editor(int x, int y, int level);
// The characters typed since the last look: kept, dropped or added to.
void take_typed_note();
// Over the view or the full map, while it is open.
void draw_note_editor();
