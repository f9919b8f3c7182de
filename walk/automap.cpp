#include "walk/automap.h"

bool full_map_shown = false;
const char *explored_file_reason = "";

void forget_explored() {}
void mark_explored(int, int, int) {}
bool cell_explored(int, int, int) { return true; }
void note_seen_cells() {}
void draw_full_map() {}
bool save_explored(int) { return true; }
bool load_explored(int) { return true; }
