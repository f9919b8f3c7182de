// Stand-in until the cell rendering lands.
#include "world/cell_render.h"
void draw_cell_walls(int, int, int) {}
void draw_flag_cube(int, int, int) {}
