#include "walk/walker.h"

#include "world/voxel_map.h"

const char *const facing_names[4] = {"NORTH", "EAST", "SOUTH", "WEST"};

int walker_x = map_size / 2, walker_y = map_size / 2, walker_level = map_levels / 2;
int walker_facing = north;

namespace {

constexpr double step_ms = 150, turn_ms = 150, look_return_ms = 200;

// The animations, each from where the view was when it began. A step or a
// turn that glides goes at an even pace, as held keys chain them; one that
// does not eases in and out, as a tap's.
double step_started = -1e9;
float step_from[3];
bool step_glides = false;
double turn_started = -1e9;
float turn_from, turn_to;  // degrees
bool turn_glides = false;
double return_started = -1e9;
float look_yaw, look_pitch;  // while held, or where a return began
bool look_returning = false;

// North gives -90, east 0, south 90 and west 180. West to north would thus run back through 270
// degrees, which is why turn_walker adds quarters to a heading instead of blending between two of
// these.
float facing_heading(int facing) { return static_cast<float>((facing - 1) * 90); }

// 0 at the start, 1 at the end, eased at both ends unless it glides.
float progress(double now_ms, double started, double length, bool glides = false)
{
    const double t = (now_ms - started) / length;
    if (t >= 1)
        return 1;
    if (t <= 0)
        return 0;
    // A quarter of the way through, a glide gives 0.25 and an eased move 0.25 * 0.25 * 2.5, about
    // 0.16.
    return static_cast<float>(glides ? t : t * t * (3 - 2 * t));
}

// A gliding move that follows one just ended starts where that one ended,
// in time as in place, so that a chain of them never stops.
bool follows_on(double now_ms, double started, double length)
{
    // A step begun at 1000 ends at 1150, so a glide asked for from 1150 up to but not including
    // 1300 follows on; later ones start afresh.
    const double ended = started + length;
    return now_ms >= ended && now_ms - ended < length;
}

bool has_open_neighbour(int x, int y, int level)
{
    return cell_is_open(x - 1, y, level) || cell_is_open(x + 1, y, level) || cell_is_open(x, y - 1, level) ||
           cell_is_open(x, y + 1, level) || cell_is_open(x, y, level - 1) || cell_is_open(x, y, level + 1);
}

// The heading of the facing, or where a turn has got to.
float base_heading(double now_ms)
{
    const float t = progress(now_ms, turn_started, turn_ms, turn_glides);
    return t >= 1 ? facing_heading(walker_facing) : turn_from + (turn_to - turn_from) * t;
}

void start_step(double now_ms, bool glide)
{
    if (glide && follows_on(now_ms, step_started, step_ms)) {
        step_from[0] = static_cast<float>(walker_x);
        step_from[1] = static_cast<float>(walker_y);
        step_from[2] = static_cast<float>(walker_level);
        // Asked for at 1160 after an end at 1150, the step counts from 1150 and already shows 10
        // ms of travel.
        step_started += step_ms;
    } else {
        // Starting from the point shown avoids a jump: a second step taken half-way from column 5
        // to 6 runs from 5.5 to 7.
        const view_pose now = walker_pose(now_ms);
        step_from[0] = now.x;
        step_from[1] = now.y;
        step_from[2] = now.level;
        step_started = now_ms;
    }
    // Set last, because walker_pose above still needs the old step's easing.
    step_glides = glide;
}

move_outcome move_to(int x, int y, int level, double now_ms, bool glide)
{
    if (!cell_in_map(x, y, level))
        return move_off_map;
    if (!cell_is_open(x, y, level))
        return move_into_rock;
    // Must come before the cell changes: it reads the old cell as the place the step leaves from.
    start_step(now_ms, glide);
    walker_x = x;
    walker_y = y;
    walker_level = level;
    return move_done;
}

}  // namespace

bool find_start_cell(int *x, int *y, int *level)
{
    const int cx = map_size / 2, cy = map_size / 2, cl = map_levels / 2;
    const int largest = map_size > map_levels ? map_size : map_levels;
    long best_distance = -1;
    int best_index = 0;
    // Shells of growing Chebyshev radius r: every cell of a shell lies at a
    // squared distance of at least r * r, so once that passes the best one
    // found, no later shell can do better.
    for (int r = 0; r <= largest; ++r) {
        // The test is strict so that a shell which could still tie is searched for a lower index.
        // A best of 12, at offset (2, 2, 2), still lets shell 3 run, where (3, 0, 0) scores 9;
        // shell 4 starts at 16 and ends the search.
        if (best_distance >= 0 && static_cast<long>(r) * r > best_distance)
            break;
        for (int dl = -r; dl <= r; ++dl) {
            for (int dy = -r; dy <= r; ++dy) {
                const bool whole_row = dl == -r || dl == r || dy == -r || dy == r;
                // Inside the shell's faces only the two end cells of a row belong to it, so the
                // step jumps from -r to r and no inner cell is tested again.
                const int dx_step = whole_row || r == 0 ? 1 : 2 * r;
                for (int dx = -r; dx <= r; dx += dx_step) {
                    const int px = cx + dx, py = cy + dy, pl = cl + dl;
                    if (!cell_is_open(px, py, pl) || !has_open_neighbour(px, py, pl))
                        continue;
                    const long distance = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy +
                                          static_cast<long>(dl) * dl;
                    const int index = cell_index(px, py, pl);
                    if (best_distance < 0 || distance < best_distance ||
                        (distance == best_distance && index < best_index)) {
                        best_distance = distance;
                        best_index = index;
                    }
                }
            }
        }
    }
    if (best_distance < 0)
        return false;
    cell_at_index(best_index, x, y, level);
    return true;
}

bool place_walker_at_start()
{
    int x, y, level;
    if (!find_start_cell(&x, &y, &level))
        return false;
    walker_x = x;
    walker_y = y;
    walker_level = level;
    walker_facing = north;
    settle_walker();
    return true;
}

bool keep_walker_after_load()
{
    // Comes first so that no step or look begun in the old map is shown in the new one. The facing
    // is kept unless the walker is sent to the start cell.
    settle_walker();
    if (cell_is_open(walker_x, walker_y, walker_level))
        return true;
    return place_walker_at_start();
}

move_outcome step_walker(int direction, double now_ms, bool glide)
{
    const int *d = facing_step[walker_facing];
    return move_to(walker_x + direction * d[0], walker_y + direction * d[1], walker_level, now_ms, glide);
}

move_outcome climb_walker(int direction, double now_ms, bool glide)
{
    return move_to(walker_x, walker_y, walker_level + direction, now_ms, glide);
}

move_outcome strafe_walker(int direction, double now_ms, bool glide)
{
    const int *d = facing_step[(walker_facing + 1) % 4];  // the facing's right
    return move_to(walker_x + direction * d[0], walker_y + direction * d[1], walker_level, now_ms, glide);
}

void turn_walker(int quarters, double now_ms, bool glide)
{
    if (glide && follows_on(now_ms, turn_started, turn_ms)) {
        // Right from west runs from 180 to 270; once done, base_heading gives north's -90, the
        // same direction.
        turn_from = facing_heading(walker_facing);
        turn_to = turn_from + 90.0f * static_cast<float>(quarters);
        turn_started += turn_ms;
    } else {
        // A turn begun while another is shown goes on from that one's end,
        // so that quick presses keep turning the way they were pressed.
        const bool turning = progress(now_ms, turn_started, turn_ms, turn_glides) < 1;
        // Read before turn_to and turn_started change, since base_heading blends with both. A
        // second right turn half-way from north to east goes from -45 to 90.
        turn_from = base_heading(now_ms);
        turn_to = (turning ? turn_to : facing_heading(walker_facing)) + 90.0f * static_cast<float>(quarters);
        turn_started = now_ms;
    }
    turn_glides = glide;
    // The remainder of a negative number is negative in C++: left from north gives -1, and adding
    // 4 makes it 3, west.
    walker_facing = ((walker_facing + quarters) % 4 + 4) % 4;
}

void cell_pointed_at(double now_ms, int *x, int *y, int *level)
{
    const view_pose pose = walker_pose(now_ms);
    // Taking off the base heading leaves the look alone, so a turn in progress does not shift the
    // target.
    const float yaw = pose.heading_degrees - base_heading(now_ms);
    *x = walker_x;
    *y = walker_y;
    *level = walker_level;
    // Up and down win over the sides: past 30 degrees of pitch the yaw is ignored. The returning
    // look counts too, so the target goes back to the cell ahead before the view is level.
    if (pose.pitch_degrees > look_pitch_limit / 2) {
        *level += 1;
    } else if (pose.pitch_degrees < -look_pitch_limit / 2) {
        *level -= 1;
    } else {
        // Looking more than half-way to a side points at the cell there.
        const int quarter = yaw > look_yaw_limit / 2 ? 1 : yaw < -look_yaw_limit / 2 ? 3 : 0;
        const int *d = facing_step[(walker_facing + quarter) % 4];
        *x += d[0];
        *y += d[1];
    }
}

void look_walker(float yaw_degrees, float pitch_degrees)
{
    auto clamp = [](float v, float limit) { return v > limit ? limit : v < -limit ? -limit : v; };
    look_yaw = clamp(yaw_degrees, look_yaw_limit);
    look_pitch = clamp(pitch_degrees, look_pitch_limit);
    // Taking hold again cancels a return under way.
    look_returning = false;
}

void release_look(double now_ms)
{
    // The held angles stay stored as the return's starting point, so calling this again restarts
    // the return from them.
    return_started = now_ms;
    look_returning = true;
}

void settle_walker()
{
    step_started = turn_started = return_started = -1e9;
    look_yaw = look_pitch = 0;
    look_returning = false;
}

void walker_look(float *yaw_degrees, float *pitch_degrees)
{
    *yaw_degrees = look_returning ? 0 : look_yaw;
    *pitch_degrees = look_returning ? 0 : look_pitch;
}

bool place_walker(int x, int y, int level, int facing)
{
    // The facing is checked because it later indexes facing_step.
    if (!cell_is_open(x, y, level) || facing < north || facing > west)
        return false;
    walker_x = x;
    walker_y = y;
    walker_level = level;
    walker_facing = facing;
    settle_walker();
    return true;
}

view_pose walker_pose(double now_ms)
{
    view_pose pose;
    const float s = progress(now_ms, step_started, step_ms, step_glides);
    const float to[3] = {static_cast<float>(walker_x), static_cast<float>(walker_y),
                         static_cast<float>(walker_level)};
    float *out[3] = {&pose.x, &pose.y, &pose.level};
    // A finished step takes the cell's own numbers, so a step_from left over from an earlier move
    // has no effect.
    for (int a = 0; a < 3; ++a)
        *out[a] = s >= 1 ? to[a] : step_from[a] + (to[a] - step_from[a]) * s;

    float keep = 1;
    if (look_returning)
        keep = 1 - progress(now_ms, return_started, look_return_ms);
    pose.heading_degrees = base_heading(now_ms) + look_yaw * keep;
    pose.pitch_degrees = look_pitch * keep;
    return pose;
}

bool walker_moving(double now_ms)
{
    // look_returning stays set after the view is back, so the elapsed time is what ends the return
    // here. A look still held does not count as moving.
    return now_ms - step_started < step_ms || now_ms - turn_started < turn_ms ||
           (look_returning && now_ms - return_started < look_return_ms);
}
