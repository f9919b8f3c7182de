#pragma once
// Drawing one map cell's visible walls and the flag marker cube.

// The walls of one cell as seen from outside it; no program draws with it
// (the walk keeps a face table of its own), the cell tests and a benchmark do.
void draw_cell_walls(int x, int y, int level);
void draw_flag_cube(int x, int y, int level);
