#include "walk/automap.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "text/text_draw.h"
#include "walk/explored.h"
#include "walk/map_colours.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

bool full_map_shown = false;
int full_map_level;

namespace {

constexpr int map_cell_px = full_map_cell_px;
constexpr int map_columns = full_map_columns;
constexpr int map_rows = full_map_rows;
constexpr int map_top = full_map_top;

// One cell's square, its top-left pixel at (left, top).
void fill_block(int left, int top, const unsigned char rgb[3])
{
    fill_box(left, top - map_cell_px + 1, left + map_cell_px - 1, top, rgb[0], rgb[1], rgb[2]);
}

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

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
    *column = clamp(walker_x - map_columns / 2, 0, map_size - map_columns);
    *row = clamp(walker_y - map_rows / 2, 0, map_size - map_rows);
}

void draw_full_map()
{
    // The odd row below the last cell row stays dark.
    fill_box(0, view_bottom, frame_width - 1, map_top - map_rows * map_cell_px, full_map_unknown[0], full_map_unknown[1],
             full_map_unknown[2]);

    int ox, oy;
    full_map_origin(&ox, &oy);
    const int level = walker_level;
    for (int r = 0; r < map_rows; ++r) {
        const int y = oy + r, top = map_top - r * map_cell_px;
        for (int c = 0; c < map_columns; ++c) {
            const int x = ox + c, left = c * map_cell_px;
            const map_shade shade = explored_shade(x, y, level);
            if (shade != shade_open) {
                fill_block(left, top, shade == shade_rock ? full_map_rock : full_map_unknown);
                continue;
            }
            const int i = cell_index(x, y, level);
            fill_block(left, top, flag_map[i] == 1 ? map_flag : map_open);
            // A way up marks the top-left pixel, a way down the bottom-right.
            if (cell_is_open(x, y, level + 1))
                plot_pixel(left, top, full_map_up[0], full_map_up[1], full_map_up[2]);
            if (cell_is_open(x, y, level - 1))
                plot_pixel(left + map_cell_px - 1, top - map_cell_px + 1, full_map_down[0], full_map_down[1],
                           full_map_down[2]);
        }
    }

    // The walker white, and the row of the cell ahead next to it red.
    const int wl = (walker_x - ox) * map_cell_px, wt = map_top - (walker_y - oy) * map_cell_px;
    fill_block(wl, wt, map_walker);
    const int *d = facing_step[walker_facing];
    for (int k = 0; k < map_cell_px; ++k) {
        int px, py;  // the ahead cell's pixels next to the walker
        if (d[0] != 0) {
            px = d[0] > 0 ? wl + map_cell_px : wl - 1;
            py = wt - k;
        } else {
            px = wl + k;
            py = d[1] < 0 ? wt + 1 : wt - map_cell_px;
        }
        if (py <= map_top && py > map_top - map_rows * map_cell_px)
            plot_pixel(px, py, map_facing[0], map_facing[1], map_facing[2]);
    }

    snprintf(text_line, sizeof text_line, "LEVEL %d   Tab or Esc: back", walker_level);
    const int length = static_cast<int>(std::strlen(text_line));
    fill_box(0, map_top - 14, 7 + 8 * length, map_top, full_map_unknown[0], full_map_unknown[1], full_map_unknown[2]);
    draw_text_c(4, map_top - 1, 230, 230, 240);
}
