// Stand-in until the map files land.
#include "world/map_files.h"
bool save_map(int) { return false; }
bool load_map(int) { return false; }
