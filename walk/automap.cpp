#include "walk/automap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "text/glyphs.h"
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

// What part of the level the map shows; the walker in the middle, at the
// zoom last chosen, each time it opens.
map_view view = {full_map_cell_px, 0, 0};

void plot(int x, int y, const unsigned char rgb[3]) { plot_pixel(x, y, rgb[0], rgb[1], rgb[2]); }

// The walker's column and row on another level: an outline round that
// cell, and a line along the column and the row through the cells that are
// not explored there, so that it can be found from afar.
void draw_walker_elsewhere()
{
    const int px = view.cell_px, band = px / 4, thick = px > 1 ? px / 2 : 1;
    const int columns = map_view_columns(px), rows = map_view_rows(px);
    int left, top;
    for (int x = view.column; x < view.column + columns; ++x)
        if (x != walker_x && explored_shade(x, walker_y, full_map_level) == shade_unknown) {
            map_view_square(view, x, walker_y, &left, &top);
            fill_box(left, top - band - thick + 1, left + px - 1, top - band, full_map_guide[0], full_map_guide[1],
                     full_map_guide[2]);
        }
    for (int y = view.row; y < view.row + rows; ++y)
        if (y != walker_y && explored_shade(walker_x, y, full_map_level) == shade_unknown) {
            map_view_square(view, walker_x, y, &left, &top);
            fill_box(left + band, top - px + 1, left + band + thick - 1, top, full_map_guide[0], full_map_guide[1],
                     full_map_guide[2]);
        }
    if (walker_x < view.column || walker_x >= view.column + columns || walker_y < view.row ||
        walker_y >= view.row + rows)
        return;
    map_view_square(view, walker_x, walker_y, &left, &top);
    for (int k = 0; k < px; ++k) {
        plot(left + k, top, map_walker);
        plot(left + k, top - px + 1, map_walker);
        plot(left, top - k, map_walker);
        plot(left + px - 1, top - k, map_walker);
    }
}

// The title: the level, and which columns and rows are shown at what zoom.
void draw_title()
{
    if (full_map_level == walker_level)
        snprintf(text_line, sizeof text_line, "LEVEL %d", full_map_level);
    else
        snprintf(text_line, sizeof text_line, "LEVEL %d (YOU: %d)", full_map_level, walker_level);
    const int length = static_cast<int>(std::strlen(text_line));
    char part[64];
    snprintf(part, sizeof part, "COLS %d-%d ROWS %d-%d  %d PX A CELL", view.column,
             view.column + map_view_columns(view.cell_px) - 1, view.row, view.row + map_view_rows(view.cell_px) - 1,
             view.cell_px);
    int part_width = 0;
    for (const char *c = part; *c; ++c)
        part_width += font_a_ink[static_cast<unsigned char>(*c)].width + 1;
    fill_box(0, full_map_part_y - 8, std::max(7 + 8 * length, 7 + part_width), map_area_top, full_map_unknown[0],
             full_map_unknown[1], full_map_unknown[2]);
    draw_text_c(4, full_map_title_y, full_map_title_colour[0], full_map_title_colour[1], full_map_title_colour[2]);
    snprintf(text_line, sizeof text_line, "%s", part);
    draw_text_a(4, full_map_part_y, full_map_title_colour[0], full_map_title_colour[1], full_map_title_colour[2]);
}

}  // namespace

void open_full_map()
{
    full_map_shown = true;
    full_map_level = walker_level;
    centre_full_map();
}

void close_full_map()
{
    full_map_shown = false;
}

void full_map_step_level(int by)
{
    full_map_level = std::clamp(full_map_level + by, 0, map_levels - 1);
}

map_view full_map_view() { return view; }

void show_full_map_part(const map_view &part) { view = map_view_kept_in(part); }

void centre_full_map() { view = map_view_centred(view.cell_px, walker_x, walker_y); }

void full_map_origin(int *column, int *row)
{
    *column = view.column;
    *row = view.row;
}

bool full_map_cell_at(int fx, int fy, int *x, int *y) { return map_view_cell_at(view, fx, fy, x, y); }

bool full_map_pointer(int *fx, int *fy)
{
    // The pointer as the crosshair maps it, from its client position and
    // the frame's place in the window.
    const frame_place f = shown_frame();
    const RECT client = {f.left, f.top, f.left + frame_width * f.zoom, f.top + frame_height * f.zoom};
    const POINT pointer = {mouse_x, mouse_y};
    *fx = cursor_to_frame_x(pointer, client, 0);
    *fy = cursor_to_frame_y(pointer, client, 0);
    return *fx >= 0 && *fy >= 0 && *fx < frame_width && *fy < frame_height;
}

const char *full_map_note()
{
    int fx, fy, x, y;
    if (full_map_pointer(&fx, &fy) && full_map_cell_at(fx, fy, &x, &y) &&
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
    // Where no cell lies (round a level smaller than the area) stays dark.
    fill_box(map_area_left, map_area_bottom, map_area_left + map_area_width - 1, map_area_top, full_map_unknown[0],
             full_map_unknown[1], full_map_unknown[2]);
    const int level = full_map_level, px = view.cell_px;
    int left, top;
    for (int y = view.row; y < view.row + map_view_rows(px); ++y)
        for (int x = view.column; x < view.column + map_view_columns(px); ++x) {
            map_view_square(view, x, y, &left, &top);
            draw_map_cell(frame_target, left, top, px, x, y, level, full_map_rock, full_map_unknown);
        }
    if (level == walker_level) {
        // The arrow keeps its size, centred on the walker's smaller square.
        map_view_square(view, walker_x, walker_y, &left, &top);
        const int shift = (map_cell_px - px) / 2;
        draw_walker_arrow(left - shift, top + shift, walker_facing);
    } else {
        draw_walker_elsewhere();
    }
    draw_title();
}
