#include "walk/automap.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "text/text_draw.h"
#include "walk/map_colours.h"
#include "walk/sight.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

bool full_map_shown = false;

namespace {

// One bit a cell, in the maps' own cell order.
constexpr int explored_bytes = map_cells / 8;
static_assert(map_cells % 8 == 0, "whole bytes of cells");
unsigned char explored[explored_bytes];

// map/<n>.seen: a magic that ends in the version, the map's size, the check
// of the map file it lies beside (from version 2), then the bits as they
// are kept here. Version 1 files, from before the check, are still read.
constexpr char seen_magic[7] = {'U', 'D', 'A', 'S', 'E', 'E', 'N'};
constexpr char seen_version = '2';
constexpr int seen_v1_header_bytes = 8 + 3 * 4;
constexpr int seen_header_bytes = seen_v1_header_bytes + 8;
constexpr int seen_file_bytes = seen_header_bytes + explored_bytes;
unsigned char staging[seen_file_bytes];

void put_u32(unsigned char *p, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

unsigned get_u32(const unsigned char *p)
{
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
           static_cast<unsigned>(p[3]) << 24;
}

void put_u64(unsigned char *p, uint64_t v)
{
    put_u32(p, static_cast<unsigned>(v));
    put_u32(p + 4, static_cast<unsigned>(v >> 32));
}

uint64_t get_u64(const unsigned char *p)
{
    return get_u32(p) | static_cast<uint64_t>(get_u32(p + 4)) << 32;
}

const unsigned char *explored_file_bytes(uint64_t map_check, DWORD *length)
{
    std::memcpy(staging, seen_magic, sizeof seen_magic);
    staging[7] = static_cast<unsigned char>(seen_version);
    put_u32(staging + 8, map_size);
    put_u32(staging + 12, map_size);
    put_u32(staging + 16, map_levels);
    put_u64(staging + 20, map_check);
    std::memcpy(staging + seen_header_bytes, explored, explored_bytes);
    *length = seen_file_bytes;
    return staging;
}

const char *take_explored_file(const unsigned char *data, DWORD length, uint64_t map_check)
{
    if (length < seen_v1_header_bytes || std::memcmp(data, seen_magic, sizeof seen_magic) != 0 ||
        (data[7] != '1' && data[7] != '2'))
        return "Explored cells: not such a file";
    if (get_u32(data + 8) != map_size || get_u32(data + 12) != map_size || get_u32(data + 16) != map_levels)
        return "Explored cells: other map size";
    const DWORD header = data[7] == '1' ? seen_v1_header_bytes : seen_header_bytes;
    if (length != header + explored_bytes)
        return "Explored cells: wrong length";
    if (header == seen_header_bytes && get_u64(data + seen_v1_header_bytes) != map_check)
        return "Explored cells of another map: ignored";
    std::memcpy(explored, data + header, explored_bytes);
    return nullptr;
}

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

void forget_explored() { std::memset(explored, 0, sizeof explored); }

void mark_explored(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return;
    const int i = cell_index(x, y, level);
    explored[i >> 3] = static_cast<unsigned char>(explored[i >> 3] | 1u << (i & 7));
}

bool cell_explored(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return false;
    const int i = cell_index(x, y, level);
    return explored[i >> 3] >> (i & 7) & 1;
}

map_shade explored_shade(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return shade_unknown;
    const unsigned char held = dungeon_map[cell_index(x, y, level)];
    if (held == 0)
        return cell_explored(x, y, level) ? shade_open : shade_unknown;
    // Rock shows as wall once it or an open cell beside it on the level
    // has been seen.
    if (cell_explored(x, y, level))
        return shade_rock;
    static const int beside[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &d : beside) {
        const int nx = x + d[0], ny = y + d[1];
        if (cell_is_open(nx, ny, level) && cell_explored(nx, ny, level))
            return shade_rock;
    }
    return shade_unknown;
}

void note_seen_cells()
{
    for (int i = 0; i < sight_wall_count; ++i)
        mark_explored(sight_walls[i].x, sight_walls[i].y, sight_walls[i].level);
    for (int i = 0; i < sight_flag_count; ++i)
        mark_explored(sight_flags[i].x, sight_flags[i].y, sight_flags[i].level);
    for (int dl = -1; dl <= 1; ++dl)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                mark_explored(walker_x + dx, walker_y + dy, walker_level + dl);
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

const map_companion explored_companion = {
    .extension = "seen",
    .what = "explored cells",
    .largest = seen_file_bytes,
    .bytes = explored_file_bytes,
    .take = take_explored_file,
};
