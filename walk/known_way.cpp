#include "walk/known_way.h"

#include <cstring>

#include "walk/explored.h"

namespace {

constexpr unsigned char not_reached = 0xFF;

// Cells of the searched levels, the first of them lowest: how each was
// reached (a way_direction), the cells still to look from, and the way
// found, which ends at the buffer's end.
unsigned char reached_by[way_room];
int frontier[way_room];
way_direction moves[way_room];
int first_move = way_room;
int first_level;

constexpr int offsets[6][3] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

int local_index(int x, int y, int level) { return (level - first_level) * layer_stride + y * map_size + x; }

bool known_open(int x, int y, int level) { return cell_is_open(x, y, level) && cell_explored(x, y, level); }

way_result outcome(way_outcome kind, int count = 0)
{
    switch (kind) {
    case way_found: return {kind, count, ""};
    case way_too_far: return {kind, 0, "Too many levels away to find a way"};
    default: return {kind, 0, "No known way there"};
    }
}

}  // namespace

way_result find_way(int from_x, int from_y, int from_level, int to_x, int to_y, int to_level)
{
    if (!known_open(to_x, to_y, to_level))
        return outcome(way_unknown_cell);
    if (!cell_is_open(from_x, from_y, from_level))
        return outcome(way_none);
    const int low = from_level < to_level ? from_level : to_level;
    const int span = (from_level < to_level ? to_level - from_level : from_level - to_level) + 1;
    if (span > way_levels)
        return outcome(way_too_far);
    // As many levels below the two as above them, as the map allows.
    first_level = low - (way_levels - span) / 2;
    if (first_level > map_levels - way_levels)
        first_level = map_levels - way_levels;
    if (first_level < 0)
        first_level = 0;
    const int last_level = first_level + way_levels - 1;

    std::memset(reached_by, not_reached, sizeof reached_by);
    const int start = local_index(from_x, from_y, from_level), goal = local_index(to_x, to_y, to_level);
    reached_by[start] = 0;  // never read back: the way ends here
    int head = 0, tail = 0;
    frontier[tail++] = start;
    bool found = start == goal;
    while (head < tail && !found) {
        const int at = frontier[head++];
        const int level = at / layer_stride + first_level, y = at % layer_stride / map_size, x = at % map_size;
        for (int d = 0; d < 6 && !found; ++d) {
            const int nx = x + offsets[d][0], ny = y + offsets[d][1], nl = level + offsets[d][2];
            if (nl < first_level || nl > last_level || !known_open(nx, ny, nl))
                continue;
            const int next = local_index(nx, ny, nl);
            if (reached_by[next] != not_reached)
                continue;
            reached_by[next] = static_cast<unsigned char>(d);
            frontier[tail++] = next;
            found = next == goal;
        }
    }
    if (!found)
        return outcome(way_none);

    // Back from the goal, each move undone, the way laid out from the
    // buffer's end.
    first_move = way_room;
    for (int at = goal, x = to_x, y = to_y, level = to_level; at != start; at = local_index(x, y, level)) {
        const int d = reached_by[at];
        moves[--first_move] = static_cast<way_direction>(d);
        x -= offsets[d][0];
        y -= offsets[d][1];
        level -= offsets[d][2];
    }
    return outcome(way_found, way_room - first_move);
}

way_direction way_move(int i) { return moves[first_move + i]; }

walker_move walker_move_toward(int facing, way_direction direction)
{
    if (direction == way_up)
        return {walker_climb, +1};
    if (direction == way_down)
        return {walker_climb, -1};
    // The direction as the walker sees it: ahead, to its right, behind, to
    // its left.
    switch ((direction - facing + 8) % 4) {
    case 0: return {walker_step, +1};
    case 1: return {walker_strafe, +1};
    case 2: return {walker_step, -1};
    default: return {walker_strafe, -1};
    }
}
