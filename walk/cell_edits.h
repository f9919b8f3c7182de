#pragma once
// What the walker changes in the map and can take back: the flag of the
// cell the view points at (Space), digging it out (Delete) and filling it
// (Insert), each said on the message line; undo and redo of them, and
// whether the map has changed since it was last saved or loaded.

void toggle_flag_pointed_at(double now_ms);

// Digging out a rock cell and filling an open one with rock. The map's
// outer shell (column, row or level 0 or the last) stays rock: it is never
// dug. A filled cell loses its flag. The cell pointed at is never the
// walker's own, so the walker always keeps an open cell to stand in.
enum dig_outcome {
    dig_done,
    dig_nothing,     // digging an open cell, filling a rock one
    dig_outer_wall,  // digging the outer shell
    dig_off_map,     // the cell is outside the map
};
// Delete digs (true), Insert fills (false); a change that is done goes
// into the history.
dig_outcome change_cell_pointed_at(bool dig, double now_ms);

// Takes back the last edit not yet taken back (Backspace, Ctrl+Z), or does
// again the last one taken back (Ctrl+Y): the cell, its flag and whether it
// was explored come back exactly. An edit that would fill the cell the
// walker stands in waits, and the message says why. At least
// edit_history_size edits are kept; the oldest go first.
constexpr int edit_history_size = 16384;
void undo_edit();
void redo_edit();

// The history starts again: a load or a new map.
void forget_edits();
// The map as it is now is the one on disk (a save or a load); and whether
// edits done or undone since leave it otherwise.
void edits_saved();
bool edits_unsaved();
