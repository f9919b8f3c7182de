#include "walk/map_view.h"

#include "world/voxel_map.h"

namespace {

constexpr int zoom_count = sizeof map_zooms / sizeof map_zooms[0];

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

int cells_across(int pixels, int cell_px)
{
    const int fit = pixels / (cell_px > 0 ? cell_px : 1);
    return fit < map_size ? fit : map_size;
}

// Frame pixels between the area's edge and the first cell: half the slack
// where the whole level fits with room to spare, else none.
int inset(int pixels, int cell_px, int cells) { return cells == map_size ? (pixels - cells * cell_px) / 2 : 0; }

// The frame pixels of the cells' left edge and top edge.
int cells_left(const map_view &view)
{
    return map_area_left + inset(map_area_width, view.cell_px, map_view_columns(view.cell_px));
}
int cells_top(const map_view &view)
{
    return map_area_top - inset(map_area_height, view.cell_px, map_view_rows(view.cell_px));
}

// Whole cells a drag of this many pixels moves, the same either way.
int whole_cells(int pixels, int cell_px) { return pixels / cell_px; }

}  // namespace

int map_view_columns(int cell_px) { return cells_across(map_area_width, cell_px); }

int map_view_rows(int cell_px) { return cells_across(map_area_height, cell_px); }

int map_next_zoom(int cell_px, int by)
{
    int at = 0;  // the widest zoom not nearer than cell_px
    for (int i = 0; i < zoom_count; ++i)
        if (map_zooms[i] <= cell_px)
            at = i;
    return map_zooms[clamp(at + by, 0, zoom_count - 1)];
}

map_view map_view_kept_in(map_view view)
{
    view.cell_px = map_next_zoom(view.cell_px, 0);
    view.column = clamp(view.column, 0, map_size - map_view_columns(view.cell_px));
    view.row = clamp(view.row, 0, map_size - map_view_rows(view.cell_px));
    return view;
}

map_view map_view_centred(int cell_px, int x, int y)
{
    cell_px = map_next_zoom(cell_px, 0);
    return map_view_kept_in({cell_px, x - map_view_columns(cell_px) / 2, y - map_view_rows(cell_px) / 2});
}

map_view map_view_panned(map_view view, int columns, int rows)
{
    view.column += columns;
    view.row += rows;
    return map_view_kept_in(view);
}

map_view map_view_dragged(map_view at_press, int dx, int dy)
{
    at_press = map_view_kept_in(at_press);
    // Dragged right, the cells move right: the view's left column is
    // further west. Dragged up, the top row is further south.
    return map_view_panned(at_press, -whole_cells(dx, at_press.cell_px), whole_cells(dy, at_press.cell_px));
}

map_view map_view_zoomed(map_view view, int cell_px, int fx, int fy)
{
    view = map_view_kept_in(view);
    int x, y;
    if (!map_view_cell_at(view, fx, fy, &x, &y)) {
        fx = map_area_left + map_area_width / 2;
        fy = map_area_top - map_area_height / 2;
        map_view_nearest_cell(view, fx, fy, &x, &y);
    }
    map_view zoomed = {map_next_zoom(cell_px, 0), 0, 0};
    zoomed.column = x - (fx - cells_left(zoomed)) / zoomed.cell_px;
    zoomed.row = y - (cells_top(zoomed) - fy) / zoomed.cell_px;
    return map_view_kept_in(zoomed);
}

void map_view_square(const map_view &view, int x, int y, int *left, int *top)
{
    *left = cells_left(view) + (x - view.column) * view.cell_px;
    *top = cells_top(view) - (y - view.row) * view.cell_px;
}

bool map_view_cell_at(const map_view &view, int fx, int fy, int *x, int *y)
{
    const int left = cells_left(view), top = cells_top(view), px = view.cell_px;
    if (px <= 0 || fx < left || fy > top)
        return false;
    const int c = (fx - left) / px, r = (top - fy) / px;
    if (c >= map_view_columns(px) || r >= map_view_rows(px))
        return false;
    if (!cell_in_map(view.column + c, view.row + r, 0))
        return false;
    *x = view.column + c;
    *y = view.row + r;
    return true;
}

void map_view_nearest_cell(const map_view &view, int fx, int fy, int *x, int *y)
{
    const map_view kept = map_view_kept_in(view);
    const int left = cells_left(kept), top = cells_top(kept), px = kept.cell_px;
    fx = clamp(fx, left, left + map_view_columns(px) * px - 1);
    fy = clamp(fy, top - map_view_rows(px) * px + 1, top);
    map_view_cell_at(kept, fx, fy, x, y);
}

map_box map_box_between(int xa, int ya, int xb, int yb)
{
    return {xa < xb ? xa : xb, ya < yb ? ya : yb, xa < xb ? xb : xa, ya < yb ? yb : ya};
}
