#pragma once
// The colours of the two maps of what the walker has explored: the minimap
// in the view's corner and the full map (Tab).

// Both maps. A cell's fill: open, or the colour of each kind of mark it
// holds (side by side when it holds several).
constexpr unsigned char map_open[3] = {150, 136, 108};
constexpr unsigned char map_flag[3] = {255, 200, 0};
constexpr unsigned char map_danger[3] = {225, 40, 40};
constexpr unsigned char map_way[3] = {40, 180, 70};
// The corners: a note, the way up (the cell above is open), the way down.
constexpr unsigned char map_note[3] = {255, 120, 220};
constexpr unsigned char map_up[3] = {120, 230, 255};
constexpr unsigned char map_down[3] = {70, 30, 130};
// The walker: an arrow the way it faces, on a dark square.
constexpr unsigned char map_walker[3] = {255, 255, 255};
constexpr unsigned char map_walker_ground[3] = {20, 20, 28};

// The minimap, drawn over the view: darker, so that it does not outshine it.
constexpr unsigned char minimap_rock[3] = {38, 34, 32};
constexpr unsigned char minimap_unknown[3] = {14, 14, 20};  // not explored yet
constexpr unsigned char minimap_outside[3] = {0, 0, 0};     // beyond the map's edge

// The full map, over the whole view.
constexpr unsigned char full_map_rock[3] = {58, 52, 50};
constexpr unsigned char full_map_unknown[3] = {10, 10, 14};
// On another level than the walker's: its column and row through what is
// not explored there.
constexpr unsigned char full_map_guide[3] = {44, 52, 92};
