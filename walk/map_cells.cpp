#include "walk/map_cells.h"

#include "frame/frame_layers.h"
#include "walk/explored.h"
#include "walk/map_colours.h"
#include "walk/marks.h"
#include "world/voxel_map.h"

namespace {

// The corners over a cell's fill, row 0 at the top: 'u' the way up, 'n' a
// note, 'd' the way down.
constexpr char cell_corners[map_cell_px][map_cell_px + 1] = {
    "uunn",
    "u..n",
    "...d",
    "..dd",
};

// The walker's arrow by facing (north, east, south, west), row 0 at the
// top: a wedge whose narrow end points the way the walker faces.
constexpr char walker_arrows[4][map_cell_px][map_cell_px + 1] = {
    {".##.",
     ".##.",
     "####",
     "####"},
    {"##..",
     "####",
     "####",
     "##.."},
    {"####",
     "####",
     ".##.",
     ".##."},
    {"..##",
     "####",
     "####",
     "..##"},
};

// Pixel (column, row) of the square whose top-left pixel is (left, top),
// row 0 its top row.
void put(const map_target &target, int left, int top, int column, int row, const unsigned char rgb[3])
{
    if (!target.rgb) {
        plot_pixel(left + column, top - row, rgb[0], rgb[1], rgb[2]);
        return;
    }
    const int x = left + column, y = top + row;
    if (x < 0 || y < 0 || x >= target.width || y >= target.height)
        return;
    unsigned char *p = target.rgb + 3 * (static_cast<long>(target.width) * y + x);
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
}

}  // namespace

void draw_map_cell(int left, int top, int x, int y, int level, const unsigned char rock[3],
                   const unsigned char unknown[3])
{
    draw_map_cell(frame_target, left, top, x, y, level, rock, unknown);
}

void draw_map_cell(const map_target &target, int left, int top, int x, int y, int level, const unsigned char rock[3],
                   const unsigned char unknown[3])
{
    draw_map_cell(target, left, top, map_cell_px, x, y, level, rock, unknown);
}

void draw_map_cell(const map_target &target, int left, int top, int cell_px, int x, int y, int level,
                   const unsigned char rock[3], const unsigned char unknown[3])
{
    const map_shade shade = explored_shade(x, y, level);
    // Each kind of mark the cell holds takes a share of its columns.
    const unsigned char *fills[3] = {shade == shade_rock ? rock : shade == shade_open ? map_open : unknown};
    int kinds = 1;
    bool up = false, down = false, note = false;
    if (shade != shade_unknown) {
        const unsigned char marks = cell_marks(x, y, level);
        note = (marks & mark_note) != 0;
        if (shade == shade_open) {
            kinds = 0;
            if (flag_map[cell_index(x, y, level)] == 1)
                fills[kinds++] = map_flag;
            if (marks & mark_danger)
                fills[kinds++] = map_danger;
            if (marks & mark_way)
                fills[kinds++] = map_way;
            if (kinds == 0)
                fills[kinds++] = map_open;
            up = cell_is_open(x, y, level + 1);
            down = cell_is_open(x, y, level - 1);
        }
    }
    // A smaller square shows the pattern's outer pixels: its corners, and
    // the fill at the bottom left.
    const int last = map_cell_px - 1, sides = cell_px > 1 ? cell_px - 1 : 1;
    for (int r = 0; r < cell_px; ++r)
        for (int c = 0; c < cell_px; ++c) {
            const int row = cell_px > 1 ? r * last / sides : last, column = c * last / sides;
            const char corner = cell_corners[row][column];
            const unsigned char *rgb = fills[column * kinds / map_cell_px];
            if (corner == 'u' && up)
                rgb = map_up;
            else if (corner == 'd' && down)
                rgb = map_down;
            else if (corner == 'n' && note)
                rgb = map_note;
            put(target, left, top, c, r, rgb);
        }
}

void draw_walker_arrow(int left, int top, int facing) { draw_walker_arrow(frame_target, left, top, facing); }

void draw_walker_arrow(const map_target &target, int left, int top, int facing)
{
    const auto &arrow = walker_arrows[facing & 3];
    for (int row = 0; row < map_cell_px; ++row)
        for (int column = 0; column < map_cell_px; ++column)
            put(target, left, top, column, row, arrow[row][column] == '#' ? map_walker : map_walker_ground);
}
