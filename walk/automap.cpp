#include "walk/automap.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "text/text_draw.h"
#include "walk/explored.h"
#include "walk/map_colours.h"
#include "walk/map_view.h"
#include "walk/marks.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

bool full_map_shown = false;
int full_map_level;

namespace {

constexpr int cell_px = full_map_cell_px;
constexpr int map_columns = full_map_columns;
constexpr int map_rows = full_map_rows;
constexpr int map_top = full_map_top;
constexpr int map_bottom = map_top - map_rows * cell_px + 1;  // the frame row of the bottom cells' bottom pixels

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// The map keeps the walker in the middle until an edge of the level shows.
map_view shown_view() { return map_view_centred(cell_px, walker_x, walker_y); }

void plot(int x, int y, const unsigned char rgb[3]) { plot_pixel(x, y, rgb[0], rgb[1], rgb[2]); }

// The walker's column and row on another level: an outline round that
// cell, and a line along the column and the row through the cells that are
// not explored there, so that it can be found from afar.
void draw_walker_elsewhere(int ox, int oy)
{
    const int wc = walker_x - ox, wr = walker_y - oy;
    for (int c = 0; c < map_columns; ++c)
        if (c != wc && explored_shade(ox + c, walker_y, full_map_level) == shade_unknown)
            fill_box(c * cell_px, map_top - wr * cell_px - 2, c * cell_px + cell_px - 1, map_top - wr * cell_px - 1,
                     full_map_guide[0], full_map_guide[1], full_map_guide[2]);
    for (int r = 0; r < map_rows; ++r)
        if (r != wr && explored_shade(walker_x, oy + r, full_map_level) == shade_unknown)
            fill_box(wc * cell_px + 1, map_top - r * cell_px - cell_px + 1, wc * cell_px + 2, map_top - r * cell_px,
                     full_map_guide[0], full_map_guide[1], full_map_guide[2]);
    const int left = wc * cell_px, top = map_top - wr * cell_px;
    for (int k = 0; k < cell_px; ++k) {
        plot(left + k, top, map_walker);
        plot(left + k, top - cell_px + 1, map_walker);
        plot(left, top - k, map_walker);
        plot(left + cell_px - 1, top - k, map_walker);
    }
}

}  // namespace

void open_full_map()
{
    full_map_shown = true;
    full_map_level = walker_level;
}

void close_full_map()
{
    full_map_shown = false;
}

void full_map_step_level(int by)
{
    full_map_level = clamp(full_map_level + by, 0, map_levels - 1);
}

void full_map_origin(int *column, int *row)
{
    const map_view view = shown_view();
    *column = view.column;
    *row = view.row;
}

bool full_map_cell_at(int fx, int fy, int *x, int *y) { return map_view_cell_at(shown_view(), fx, fy, x, y); }

const char *full_map_note()
{
    // The pointer as the crosshair maps it, from its client position and
    // the frame's place in the window.
    const frame_place f = shown_frame();
    const RECT client = {f.left, f.top, f.left + frame_width * f.zoom, f.top + frame_height * f.zoom};
    const POINT pointer = {mouse_x, mouse_y};
    int x, y;
    if (full_map_cell_at(cursor_to_frame_x(pointer, client, 0), cursor_to_frame_y(pointer, client, 0), &x, &y) &&
        explored_shade(x, y, full_map_level) != shade_unknown) {
        if (const char *note = cell_note(x, y, full_map_level))
            return note;
    }
    if (explored_shade(walker_x, walker_y, full_map_level) == shade_unknown)
        return nullptr;
    return cell_note(walker_x, walker_y, full_map_level);
}

void draw_full_map()
{
    // The odd row below the last cell row stays dark.
    fill_box(0, view_bottom, frame_width - 1, map_bottom - 1, full_map_unknown[0], full_map_unknown[1],
             full_map_unknown[2]);

    const map_view view = shown_view();
    const int level = full_map_level;
    int left, top;
    for (int y = view.row; y < view.row + map_view_rows(view.cell_px); ++y)
        for (int x = view.column; x < view.column + map_view_columns(view.cell_px); ++x) {
            map_view_square(view, x, y, &left, &top);
            draw_map_cell(left, top, x, y, level, full_map_rock, full_map_unknown);
        }

    if (level == walker_level) {
        map_view_square(view, walker_x, walker_y, &left, &top);
        draw_walker_arrow(left, top, walker_facing);
    } else {
        draw_walker_elsewhere(view.column, view.row);
    }

    if (level == walker_level)
        snprintf(text_line, sizeof text_line, "LEVEL %d", level);
    else
        snprintf(text_line, sizeof text_line, "LEVEL %d (YOU: %d)", level, walker_level);
    const int length = static_cast<int>(std::strlen(text_line));
    fill_box(0, full_map_title_y - 13, 7 + 8 * length, map_top, full_map_unknown[0], full_map_unknown[1],
             full_map_unknown[2]);
    draw_text_c(4, full_map_title_y, full_map_title_colour[0], full_map_title_colour[1], full_map_title_colour[2]);
}
