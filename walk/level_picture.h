#pragma once
// One whole level as a picture to share: its cells as the full map draws
// them, map_cell_px pixels a cell, north up, the walker's arrow on its own
// level, nothing of the HUD; written as map/level<L>.png.
#include <cstddef>

#include "walk/map_cells.h"
#include "world/voxel_map.h"

constexpr int level_picture_side = map_size * map_cell_px;  // pixels across and down
constexpr int level_picture_bytes = level_picture_side * level_picture_side * 3;

// Level `level` into rgb, level_picture_bytes of red, green and blue, rows
// from the top: cell (x, y)'s square has its top-left pixel at (4x, 4y).
void draw_level_picture(unsigned char *rgb, int level);

// .\map\level<L>.png, the one place that names it.
void level_picture_name(char *name, size_t size, int level);

// The picture is written in full to a new file of its own, then put in
// place of the old one, so that a failure leaves any old picture as it was
// and no part of the new one behind.
struct picture_outcome {
    bool done;
    const char *reason;  // "" when done, else "Picture not written: disk full" and the like
};
picture_outcome write_level_picture(int level);
