#pragma once
// The full-screen map of what the walker has explored (Tab).
#include "walk/walk_view.h"

// Tab shows the full-screen map of the walker's level in place of the view:
// three frame pixels a cell over the view's rows (106 x 59 cells), north
// up, scrolled to keep the walker in the middle until an edge of the level
// shows. Open cells light, flagged ones yellow, a way up the cell's
// top-left pixel, a way down its bottom-right one; the walker white with
// the row of the cell ahead next to it red.
constexpr int full_map_cell_px = 3;
constexpr int full_map_columns = view_width / full_map_cell_px;
constexpr int full_map_rows = view_height / full_map_cell_px;
constexpr int full_map_top = view_bottom + view_height - 1;  // the frame row of the top cells' top pixels
extern bool full_map_shown;
// The level the full map shows: the walker's when it opens; Page Up and
// Page Down go through the levels above and below.
extern int full_map_level;
void open_full_map();
void close_full_map();
void full_map_step_level(int by);  // kept within the map's levels
void draw_full_map();
// The column and row of the map's top-left cell.
void full_map_origin(int *column, int *row);
