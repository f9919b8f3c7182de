#pragma once
// uda_walk's part of a map transfer's stage screen: under the stage's line,
// a bar that shows how many of the transfer's stages have begun, red where
// the transfer failed.
#include "world/map_files.h"

// The bar under the stage line, in frame pixels (rows up from the bottom).
constexpr int progress_bar_left = 20, progress_bar_right = 299, progress_bar_bottom = 74, progress_bar_top = 82;
constexpr unsigned char progress_bar_edge[3] = {200, 200, 210};
constexpr unsigned char progress_bar_empty[3] = {30, 30, 40};
constexpr unsigned char progress_bar_done[3] = {80, 200, 90};
constexpr unsigned char progress_bar_failed[3] = {220, 60, 50};

// The bar and "STAGE k OF n" under it, over the stage screen.
void draw_walk_stage(const map_stage &stage);

