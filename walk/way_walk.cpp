/*
 * Carries the walker along a found way, at most one move per call. Starting stores the move count
 * and resets the index; go_on_way_walk, called each frame, waits out the animation, then steps,
 * strafes or climbs without changing the facing.
 */
#include "walk/way_walk.h"

#include "walk/known_way.h"
#include "walk/message_line.h"
#include "walk/walker.h"

namespace {

bool going = false;
int next_move, moves;

}  // namespace

bool start_way_walk(int x, int y, int level)
{
    // Cleared before the search, so a failed one also ends an earlier walk.
    going = false;
    const way_result way = find_way(walker_x, walker_y, walker_level, x, y, level);
    if (way.outcome != way_found) {
        say(way.reason);
        return false;
    }
    next_move = 0;
    moves = way.moves;
    // Zero moves still returns true, with nothing going.
    going = moves > 0;
    return true;
}

bool way_walk_going() { return going; }

void stop_way_walk() { going = false; }

int way_walk_moves_left() { return going ? moves - next_move : 0; }

bool go_on_way_walk(double now_ms)
{
    if (!going || walker_moving(now_ms))
        return false;
    // Gliding, as a held movement key's moves do: one even pace throughout.
    const walker_move move = walker_move_toward(walker_facing, way_move(next_move));
    move_outcome outcome = move_done;
    switch (move.kind) {
    case walker_step: outcome = step_walker(move.direction, now_ms, true); break;
    case walker_strafe: outcome = strafe_walker(move.direction, now_ms, true); break;
    case walker_climb: outcome = climb_walker(move.direction, now_ms, true); break;
    }
    if (outcome != move_done) {
        // The map changed under the way (an undo, say).
        going = false;
        say("Stopped: the way is blocked");
        return false;
    }
    // With three moves, the third makes this false while its glide is still being shown.
    going = ++next_move < moves;
    return true;
}
