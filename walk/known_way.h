#pragma once
// The shortest way the walker knows from one cell to another: through
// explored open cells alone, one ordinary move at a time (a step to a cell
// beside it on its level, which it makes facing any way, as it can step
// back or to the side, or a climb to the open cell above or below), found
// breadth first.
#include "world/voxel_map.h"

// Where a move goes. The four on a level are numbered as the facings are
// (walker.h), so north is toward row - 1.
enum way_direction : unsigned char { way_north, way_east, way_south, way_west, way_up, way_down };

// The search keeps to this many levels around the two cells, so that its
// buffers, fixed and allocated once, stay small: a way further up or down
// is not looked for.
constexpr int way_levels = 16;
constexpr int way_room = way_levels * map_size * map_size;  // cells the search can reach

enum way_outcome {
    way_found,
    way_unknown_cell,  // the cell is not an explored open cell
    way_none,          // no way through explored open cells
    way_too_far,       // more than way_levels levels apart
};
struct way_result {
    way_outcome outcome;
    int moves;           // of the way found: 0 when the cells are one
    const char *reason;  // "" when found
};

// The way from the first cell to the second; the first need only be open
// (the walker stands in it). A shortest way is kept until the next search.
way_result find_way(int from_x, int from_y, int from_level, int to_x, int to_y, int to_level);
// Move i of the way found, 0 first.
way_direction way_move(int i);

// The walker's move that goes that way, facing as it does (a walk_facing):
// a step forward or back, one to the right or left, a climb up or down.
enum walker_move_kind { walker_step, walker_strafe, walker_climb };
struct walker_move {
    walker_move_kind kind;
    int direction;  // +1 forward, right or up; -1 back, left or down
};
walker_move walker_move_toward(int facing, way_direction direction);
