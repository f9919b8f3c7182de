#pragma once
// The full-screen map of what the walker has explored (Tab).
#include "walk/map_cells.h"
#include "walk/map_view.h"
#include "walk/walk_view.h"

// Tab shows the full-screen map of the walker's level in place of the view:
// at 1, 2 or 4 frame pixels a cell (map_view.h) over the view's rows, north
// up, each cell as map_cells.h draws it, opening with the walker in the
// middle as far as the level's edges allow, moved and zoomed from there.
// Page Up and Page Down go to the levels above and below: the walker's
// arrow shows on its own level only; elsewhere a white outline marks its
// column and row, and a line through the unexplored cells leads there.
constexpr int full_map_cell_px = map_cell_px;  // the zoom it first opens at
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
// The part of the level shown, and another put in its place (kept inside
// the level); the walker in the middle again.
map_view full_map_view();
void show_full_map_part(const map_view &part);
void centre_full_map();
// The column and row of the map's top-left cell.
void full_map_origin(int *column, int *row);

// The map's title, top left: "LEVEL 101 (YOU: 100)", or "LEVEL 100" on
// the walker's own level; below it in font_a the part shown,
// "COLS 60-139 ROWS 78-121  4 PX A CELL".
constexpr int full_map_title_y = full_map_top - 1;  // font_c
constexpr int full_map_part_y = full_map_title_y - 17;  // font_a
constexpr int full_map_title_bottom = full_map_part_y - 8;  // the title's box, from here up
constexpr unsigned char full_map_title_colour[3] = {230, 230, 240};

// The cell of the shown level under frame point (fx, fy); false off the
// map's cells.
bool full_map_cell_at(int fx, int fy, int *x, int *y);
// The frame point under the pointer; false off the frame.
bool full_map_pointer(int *fx, int *fy);
// The note the map shows: of the cell under the pointer if it has one,
// else of the cell at the walker's column and row on the shown level; null
// for none. Notes show only where the map shows the cell.
const char *full_map_note();
