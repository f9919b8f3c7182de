#pragma once
// How both maps draw a cell of what the walker has explored, and the
// walker on it: one square of map_cell_px frame pixels a side.

constexpr int map_cell_px = 4;

// Where the cells go: the frame, through plot_pixel, its rows counting
// upward; or a picture of the caller's, 3 bytes (red, green, blue) a pixel,
// rows from the top, with no gap between them. Pixels outside either are
// dropped.
struct map_target {
    unsigned char *rgb;  // null: the frame
    int width, height;
};
constexpr map_target frame_target = {nullptr, 0, 0};

// The cell (x, y, level) with its square's top-left pixel at frame
// (left, top), frame rows counting upward. Unexplored in `unknown`,
// explored rock in `rock`; an explored open cell open or, side by side, in
// the colour of each kind of mark it holds (the flag, danger, way). Over
// the fill, its corners: the way up top left and the way down bottom right
// where the cell above or below is open, a note top right (on rock too).
// The bottom-left pixel is the fill's.
void draw_map_cell(int left, int top, int x, int y, int level, const unsigned char rock[3],
                   const unsigned char unknown[3]);
// The same into a target; (left, top) in its own pixels, so in a picture
// the square goes down from row `top`. A square of 1 or 2 pixels a side
// keeps what it can: at 2 the corners and the fill, at 1 the fill.
void draw_map_cell(const map_target &target, int left, int top, int x, int y, int level, const unsigned char rock[3],
                   const unsigned char unknown[3]);

// The walker's square: dark, with a white arrow pointing the way it faces
// (a walk_facing), north up.
void draw_map_cell(const map_target &target, int left, int top, int cell_px, int x, int y, int level,
                   const unsigned char rock[3], const unsigned char unknown[3]);

void draw_walker_arrow(int left, int top, int facing);
void draw_walker_arrow(const map_target &target, int left, int top, int facing);

