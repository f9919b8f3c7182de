#pragma once
// What the walker changes in the map and can take back: the flag of the
// cell the view points at (Space), digging it out (Delete) and filling it
// (Insert), a line of them, a box of them on the full map, each said on
// the message line; undo and redo of them, each one step, and whether the
// map has changed since it was last saved or loaded.
#include "walk/map_view.h"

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
// From the cell pointed at on, away from the walker: every cell until the
// first that is already so (open for a dig, rock for a fill), the outer
// wall or the edge, at most line_edit_cells. Returns the cells changed.
constexpr int line_edit_cells = 16;
int change_line_pointed_at(bool dig, double now_ms);
// Every rock cell of the box on the level dug out, or every open one
// filled, but the outer wall and the walker's cell; the part of the box
// outside the map is left out, and a dig makes the box's open cells
// explored. Returns the cells dug or filled.
int change_box(const map_box &box, int level, bool dig);

// Takes back the last edit not yet taken back (Backspace, Ctrl+Z), or does
// again the last one taken back (Ctrl+Y): its cells, their flags and
// whether they were explored come back exactly. An edit that would fill the
// cell the walker stands in waits, and the message says why. At least
// edit_history_size edits of one cell are kept, or fewer of many cells (at
// least one box of a whole level); the oldest go first.
constexpr int edit_history_size = 16384;
void undo_edit();
void redo_edit();

// The history starts again: a load or a new map.
void forget_edits();
// The map as it is now is the one on disk (a save or a load); and whether
// edits done or undone since leave it otherwise.
void edits_saved();
bool edits_unsaved();
