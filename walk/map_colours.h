#pragma once
// The colours of the two maps of what the walker has explored: the minimap
// in the view's corner and the full map (Tab).

// Both maps.
constexpr unsigned char map_open[3] = {150, 136, 108};
constexpr unsigned char map_flag[3] = {255, 200, 0};
constexpr unsigned char map_walker[3] = {255, 255, 255};
constexpr unsigned char map_facing[3] = {255, 60, 40};  // the cell ahead

// The minimap, drawn over the view: darker, so that it does not outshine it.
constexpr unsigned char minimap_rock[3] = {38, 34, 32};
constexpr unsigned char minimap_unknown[3] = {14, 14, 20};        // not explored yet
constexpr unsigned char minimap_facing_flag[3] = {255, 140, 20};  // the mark over a flag

// The full map, over the whole view.
constexpr unsigned char full_map_rock[3] = {58, 52, 50};
constexpr unsigned char full_map_unknown[3] = {10, 10, 14};
constexpr unsigned char full_map_up[3] = {120, 230, 255};   // the cell above is open
constexpr unsigned char full_map_down[3] = {60, 30, 110};   // the cell below is open
