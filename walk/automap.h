#pragma once
// What the walker has explored: the cells it has seen, level by level, the
// full-screen map of the current level (Tab) and the file beside a map
// that keeps them (map/<n>.seen).
#include "walk/walk_view.h"
#include "world/map_files.h"

// Every cell unexplored again: at start, and when a map is loaded without
// a readable record of what was seen in it.
void forget_explored();
void mark_explored(int x, int y, int level);
bool cell_explored(int x, int y, int level);

// After the frame's cells are found: the cells handed to GL and those
// within one cell of the walker become explored.
void note_seen_cells();

// How the maps show a cell: unexplored; rock that was seen, or that
// borders an explored open cell on its level; an explored open cell.
enum map_shade { shade_unknown, shade_rock, shade_open };
map_shade explored_shade(int x, int y, int level);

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
void draw_full_map();
// The column and row of the map's top-left cell.
void full_map_origin(int *column, int *row);

// map/<n>.seen, kept beside each map as the map files keep it (written
// whole or not at all, under the map's lock) and tied to its map by the
// map's check: a file of another map, or one not whole, is not taken, and
// what is explored stays as it was.
extern const map_companion explored_companion;
