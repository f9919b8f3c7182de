#pragma once
// What the eye can see: the cells that a frame hands to GL. A cell is
// handed only when one of its wall faces turns toward the eye and some
// pixel of that face lies inside the view and can be reached from the eye
// through the open faces between cells.
#include "walk/walker.h"

// Cells whose centre lies farther than this from the eye are never drawn.
constexpr float view_radius = 12.5f;
// The frustum: a near plane close enough that no wall of the eye's own cell
// (half a cell away) is cut, and a far one past the farthest corner drawn.
constexpr float view_near = 0.1f;
constexpr float view_far = view_radius + 1.0f;
constexpr float view_tan_y = 0.41421356f;  // tan 22.5 degrees: 45 degrees from bottom to top

// The eye of one frame, in map units: its position and its right, up and
// forward directions (unit vectors along column, row, level).
struct eye_frame {
    float position[3];
    float right[3], up[3], forward[3];
};
eye_frame eye_from_pose(const view_pose &pose);

// The pixels the view covers: width x height, bottom-left at the GL
// viewport's origin.
struct view_lens {
    int width, height;
    float tan_x, tan_y;  // half the field of view, as tangents
};
view_lens lens_for(int width, int height);

struct sight_cell {
    int x, y, level;
};
// Room for every cell within view_radius, and more.
constexpr int sight_capacity = 27 * 27 * 27;

// Filled by find_visible_cells: the cells to draw walls for, nearest first
// by steps through open faces, and the flagged cells the eye reaches.
extern sight_cell sight_walls[sight_capacity];
extern int sight_wall_count;
extern sight_cell sight_flags[sight_capacity];
extern int sight_flag_count;

void find_visible_cells(const eye_frame &eye, const view_lens &lens);
