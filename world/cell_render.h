#pragma once
// Drawing one map cell's visible walls and the flag marker cube.

void draw_cell_walls(int x, int y, int level);

// What a wall faces: only the value 1 is rock, and outside the map is not.
bool cell_is_rock(int x, int y, int level);
void draw_flag_cube(int x, int y, int level);
