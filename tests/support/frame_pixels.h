#pragma once
// Reading the software frame's layers in tests.
#include <set>
#include <utility>

using frame_point = std::pair<int, int>;  // x from the left, y from the bottom row

// Pixel (x, y) of a layer of 4 bytes a pixel: frame_layer or background_layer.
const unsigned char *frame_pixel(const unsigned char *layer, int x, int y);
// Pixel (x, y) of readback_layer, 3 bytes a pixel.
const unsigned char *readback_pixel(int x, int y);

bool is_white(const unsigned char *rgb);

// The frame points written since the frame was cleared to an alpha other
// than 255: every plotted pixel has alpha 255.
std::set<frame_point> plotted_points();
