#pragma once
// Which part of a level the full map shows, and where: its area of the
// frame at 1, 2 or 4 frame pixels a cell, moved by cells or by a drag as
// far as the level's edges and no further, the cell under a frame point,
// and boxes of cells. Pure functions over a small value the map keeps.
#include "walk/walk_view.h"

// The map's area: the view's rows across the frame's width. Frame rows
// count upward, so a cell row further south lies lower.
constexpr int map_area_left = view_left, map_area_width = view_width;
constexpr int map_area_bottom = view_bottom, map_area_height = view_height;
constexpr int map_area_top = map_area_bottom + map_area_height - 1;  // the frame row of the top pixels

// Frame pixels a cell, from the widest view to the nearest.
constexpr int map_zooms[3] = {1, 2, 4};

struct map_view {
    int cell_px;      // one of map_zooms
    int column, row;  // the level's cell shown top left
};

// Whole cells the area shows across and down at a zoom, never more than
// the level has.
int map_view_columns(int cell_px);
int map_view_rows(int cell_px);

// The zoom after cell_px, one step nearer (+1) or wider (-1), staying at
// the ends; a cell_px that is none of map_zooms gives the nearest.
int map_next_zoom(int cell_px, int by);

// The view moved back inside the level: no column left of 0 or right of
// the last, nor a row above 0 or below the last, where the area can help
// it. A level narrower than the area stays at column 0 (and likewise for
// rows), shown in the area's middle.
map_view map_view_kept_in(map_view view);
// Cell (x, y) in the area's middle, as near as the edges allow.
map_view map_view_centred(int cell_px, int x, int y);
// Moved by whole cells: +columns east, +rows south.
map_view map_view_panned(map_view view, int columns, int rows);
// Dragged with the pointer: the view when the button went down, and the
// pointer's travel since, in frame pixels (x right, y up). The map follows
// the pointer a whole cell at a time.
map_view map_view_dragged(map_view at_press, int dx, int dy);
// At another zoom, the cell under frame point (fx, fy) staying under it
// where the edges allow; a point off the cells keeps the area's middle.
map_view map_view_zoomed(map_view view, int cell_px, int fx, int fy);

// The top-left frame pixel of cell (x, y)'s square (outside the area for a
// cell not shown).
void map_view_square(const map_view &view, int x, int y, int *left, int *top);
// The cell under frame point (fx, fy); false where no cell is shown.
bool map_view_cell_at(const map_view &view, int fx, int fy, int *x, int *y);
// The shown cell nearest frame point (fx, fy): the cell under it, or at the
// edge of the cells shown toward it, as for a drag that ends off them.
void map_view_nearest_cell(const map_view &view, int fx, int fy, int *x, int *y);

// A box of a level's cells, corners included, x0 <= x1 and y0 <= y1.
struct map_box {
    int x0, y0, x1, y1;
};
// The box with cells a and b at two of its corners, whichever.
map_box map_box_between(int xa, int ya, int xb, int yb);
inline int map_box_columns(const map_box &box) { return box.x1 - box.x0 + 1; }
inline int map_box_rows(const map_box &box) { return box.y1 - box.y0 + 1; }
inline long map_box_cells(const map_box &box) { return static_cast<long>(map_box_columns(box)) * map_box_rows(box); }
