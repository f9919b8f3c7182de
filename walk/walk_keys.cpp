#include "walk/walk_keys.h"

#include <cstdio>

#include "platform/platform.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "walk/automap.h"
#include "walk/cell_edits.h"
#include "walk/clock.h"
#include "walk/map_slots.h"
#include "walk/message_line.h"
#include "walk/walk_frame.h"
#include "walk/walker.h"
#include "world/state.h"
#include "world/textures.h"

namespace {

void report_move(move_outcome outcome, const char *where)
{
    char text[64];
    if (outcome == move_done) {
        clear_message();
    } else if (outcome == move_into_rock) {
        snprintf(text, sizeof text, "Blocked: rock %s", where);
        say(text);
    } else {
        say("Blocked: edge of the map");
    }
}

// The moves a key makes; held, it makes them again.
enum walk_move { no_move, move_forward, move_back, move_left, move_right, turn_left, turn_right, move_up, move_down };

walk_move move_of_key(int key)
{
    switch (key) {
    case VK_UP: case 'W': return move_forward;
    case VK_DOWN: case 'S': return move_back;
    case 'A': return move_left;
    case 'D': return move_right;
    case VK_LEFT: case 'Q': return turn_left;
    case VK_RIGHT: case 'E': return turn_right;
    case VK_PRIOR: return move_up;
    case VK_NEXT: return move_down;
    default: return no_move;
    }
}

// False when the move was blocked.
bool make_move(walk_move move, double now)
{
    move_outcome outcome = move_done;
    switch (move) {
    case move_forward: report_move(outcome = step_walker(+1, now), "ahead"); break;
    case move_back: report_move(outcome = step_walker(-1, now), "behind"); break;
    case move_left: report_move(outcome = strafe_walker(-1, now), "to the left"); break;
    case move_right: report_move(outcome = strafe_walker(+1, now), "to the right"); break;
    case turn_left: turn_walker(-1, now); clear_message(); break;
    case turn_right: turn_walker(+1, now); clear_message(); break;
    case move_up: report_move(outcome = climb_walker(+1, now), "above"); break;
    case move_down: report_move(outcome = climb_walker(-1, now), "below"); break;
    case no_move: break;
    }
    return outcome == move_done;
}

// The movement key last pressed, while it is held: it moves again each time
// the last move has been shown, once it has been held longer than a tap.
constexpr double hold_repeat_ms = 300;
int held_key = -1;
walk_move held_move = no_move;
double held_since;

// A transfer keeps the loop away while the disk works, and the presses made
// meanwhile are all handed over before the next pass: the pass after a
// transfer drops them, but for the last zoom and texture keys.
bool drop_presses = false;

}  // namespace

bool apply_walk_keys()
{
    const double now = clock_ms();
    bool transferred = false;
    bool moved = false;
    int late_zoom = -1;  // the last zoom key pressed during a transfer
    for (int key; (key = take_key_press()) >= 0;) {
        if (key >= VK_F1 && key <= VK_F4) {
            if (drop_presses || transferred)
                late_zoom = key;
            else if (!reopen_at_zoom(key - VK_F1 + 1, key))
                return false;
            continue;
        }
        if (key >= VK_F5 && key < VK_F5 + texture_count) {
            choose_texture(key - VK_F5);
            continue;
        }
        if (drop_presses || transferred)
            continue;
        // With the full map shown, nothing moves and no cell changes.
        const walk_move move = move_of_key(key);
        if (move != no_move) {
            if (full_map_shown)
                continue;
            moved = true;
            held_key = key;
            held_move = move;
            held_since = now;
            if (!make_move(move, now))
                held_move = no_move;
        } else if (key >= '0' && key <= '9') {
            chosen_map = key - '0';
            char text[64];
            snprintf(text, sizeof text, "Map %d: F11 saves, F12 loads", chosen_map);
            say(text);
        } else if (key == VK_TAB) {
            if (full_map_shown)
                close_full_map();
            else
                open_full_map();
        } else if (key == VK_ESCAPE) {
            close_full_map();  // with no map shown, Escape is the loop's
        } else if (full_map_shown) {
            continue;
        } else if (key == VK_SPACE) {
            toggle_flag_ahead();
        } else if (key == VK_DELETE || key == VK_INSERT) {
            change_cell_ahead(key == VK_DELETE);
        } else if (key == VK_F11 || key == VK_F12) {
            if (key == VK_F11)
                save_chosen_map();
            else
                load_chosen_map();
            // The frame rate starts over after the wait.
            restart_frame_rate();
            transferred = true;
        }
    }
    if (transferred || drop_presses || full_map_shown)
        held_move = no_move;
    drop_presses = transferred;
    if (late_zoom >= 0 && !reopen_at_zoom(late_zoom - VK_F1 + 1, late_zoom))
        return false;

    if (held_move != no_move && !moved) {
        if (!key_down[held_key])
            held_move = no_move;
        else if (now - held_since >= hold_repeat_ms && !walker_moving(now) && !make_move(held_move, now))
            held_move = no_move;
    }
    return true;
}
