#pragma once
// The screen that the map files show at each stage of a transfer.
#include "world/map_files.h"

// Where the stage's line goes, in font_c, and its colour.
constexpr int stage_line_x = 20, stage_line_y = 100;
constexpr unsigned char stage_line_colour[3] = {255, 255, 0};

// Composes a frame with `compose`, writes the stage's line over it, lets
// `draw_over` (may be null) add the program's own, and shows it.
void show_stage_over(bool (*compose)(), const map_stage &stage, void (*draw_over)(const map_stage &stage));
