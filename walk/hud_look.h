#pragma once
// The HUD's colours and the centring of its lines, which the screens over
// the view share with it.
#include "frame/frame_layers.h"

constexpr unsigned char hud_panel[3] = {22, 26, 38};
constexpr unsigned char hud_panel_edge[3] = {70, 82, 118};
constexpr unsigned char hud_figures_colour[3] = {255, 214, 120};
constexpr unsigned char hud_counts_colour[3] = {140, 210, 255};

// The left edge that centres a font_c line of this many characters.
constexpr int centred_x(int characters) { return (frame_width - 8 * characters) / 2; }
