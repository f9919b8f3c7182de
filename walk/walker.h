#pragma once
// The walker: the cell the camera stands in, the way it faces, its moves
// through the dungeon, and the pose the view is drawn from while a move or
// a look around is under way.

// Turning right goes through them in this order. North is toward row - 1
// and east toward column + 1, so the minimap shows north up.
enum walk_facing { north, east, south, west };
constexpr int facing_step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // column, row
extern const char *const facing_names[4];                              // "NORTH" ...

extern int walker_x, walker_y, walker_level;  // the camera's cell: column, row, level
extern int walker_facing;                     // a walk_facing

// The open cell nearest the map's centre cell that has an open face
// neighbour, nearer by squared distance, ties to the lower cell index. False
// when the map has none.
bool find_start_cell(int *x, int *y, int *level);

// To the start cell, facing north; false (the walker stays) when the map
// has no start cell.
bool place_walker_at_start();

// After a load: the walker stays in a cell that is still open, and goes to
// the start cell otherwise. False when it had to leave and the map has no
// start cell.
bool keep_walker_after_load();

enum move_outcome {
    move_done,
    move_into_rock,  // the cell is in the map but not open
    move_off_map,
};

// One cell forward (+1) or back (-1) along the facing, or one level up (+1)
// or down (-1). A blocked move changes nothing. now_ms starts the animation:
// eased in and out, or, when it glides (a held key's), at an even pace that
// goes straight on from a gliding move just ended.
move_outcome step_walker(int direction, double now_ms, bool glide = false);
move_outcome climb_walker(int direction, double now_ms, bool glide = false);

// One cell to the right (+1) or left (-1) of the facing, which stays.
move_outcome strafe_walker(int direction, double now_ms, bool glide = false);

// +1 a quarter turn right, -1 left.
void turn_walker(int quarters, double now_ms, bool glide = false);

// To a cell of the caller's (a saved place), facing that way, at rest;
// false, and the walker stays, when the cell is not open.
bool place_walker(int x, int y, int level, int facing);

// The cell the view points at: the one above or below when the look is
// tilted more than half-way up or down, the one to a side when it is
// turned more than half-way there, else the one ahead. Never the walker's
// own.
void cell_pointed_at(double now_ms, int *x, int *y, int *level);

// The look around while the left button is held: degrees to the right of
// and above the facing, kept within the limits. Letting go brings the view
// back to the facing over a short time.
void look_walker(float yaw_degrees, float pitch_degrees);
void release_look(double now_ms);
// The look while the button holds it; 0, 0 once it is let go.
void walker_look(float *yaw_degrees, float *pitch_degrees);
constexpr float look_yaw_limit = 90.0f, look_pitch_limit = 60.0f;

// Ends every animation at once: the pose is the walker's own.
void settle_walker();

// Where the view is drawn from, in map units (a cell's centre is at its
// column, row and level). Heading 0 looks east and grows turning right
// (toward south); pitch is positive looking up.
struct view_pose {
    float x, y, level;
    float heading_degrees, pitch_degrees;
};
view_pose walker_pose(double now_ms);

// True while a step, turn or return of the look is being shown.
bool walker_moving(double now_ms);
