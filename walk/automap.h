#pragma once
// What the walker has explored: the cells it has seen, level by level, the
// full-screen map of the current level (Tab) and the file beside a map
// that keeps them (map/<n>.seen).

// Every cell unexplored again: at start, and when a map is loaded without
// a readable record of what was seen in it.
void forget_explored();
void mark_explored(int x, int y, int level);
bool cell_explored(int x, int y, int level);

// After the frame's cells are found: the cells handed to GL and those
// within one cell of the walker become explored.
void note_seen_cells();

// Tab shows the full-screen map of the walker's level in place of the view.
extern bool full_map_shown;
void draw_full_map();

// map/<n>.seen, written whole or not at all. Both false with the reason in
// explored_file_reason; a load that fails leaves what is explored as it was.
bool save_explored(int number);
bool load_explored(int number);
extern const char *explored_file_reason;
