#include "walk/walk_keys.h"

#include <cstdio>

#include "platform/platform.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "walk/automap.h"
#include "walk/cell_edits.h"
#include "walk/clock.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/marks.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/walk_frame.h"
#include "walk/walk_progress.h"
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

// False when the move was blocked. A held key's moves glide.
bool make_move(walk_move move, double now, bool glide)
{
    move_outcome outcome = move_done;
    switch (move) {
    case move_forward: report_move(outcome = step_walker(+1, now, glide), "ahead"); break;
    case move_back: report_move(outcome = step_walker(-1, now, glide), "behind"); break;
    case move_left: report_move(outcome = strafe_walker(-1, now, glide), "to the left"); break;
    case move_right: report_move(outcome = strafe_walker(+1, now, glide), "to the right"); break;
    case turn_left: turn_walker(-1, now, glide); clear_message(); break;
    case turn_right: turn_walker(+1, now, glide); clear_message(); break;
    case move_up: report_move(outcome = climb_walker(+1, now, glide), "above"); break;
    case move_down: report_move(outcome = climb_walker(-1, now, glide), "below"); break;
    case no_move: break;
    }
    return outcome == move_done;
}

// The movement keys held down, in the order they were pressed: the last one
// moves, again each time its last move has been shown once it has been held
// longer than a tap; let go, the one pressed before it takes over. Whatever
// comes between (another key, a blocked move, the full map, a zoom switch)
// leaves them held. The keys' state now is the truth: a zoom switch's new
// window hears of no key held across it until the keyboard repeats.
constexpr double hold_repeat_ms = 300;
constexpr int most_held = 16;
int held[most_held];
double held_at[most_held];  // when each was pressed
int held_count;
unsigned losses_seen;  // keyboard losses that were not the walk's own zoom switches

void hold(int key, double now)
{
    int kept = 0;
    for (int i = 0; i < held_count; ++i)
        if (held[i] != key) {
            held[kept] = held[i];
            held_at[kept++] = held_at[i];
        }
    held_count = kept;
    if (held_count == most_held) {
        for (int i = 1; i < held_count; ++i) {
            held[i - 1] = held[i];
            held_at[i - 1] = held_at[i];
        }
        --held_count;
    }
    held[held_count] = key;
    held_at[held_count++] = now;
}

void let_go_of_released()
{
    // Another window took the keyboard: nothing held counts any more.
    if (keyboard_losses != losses_seen) {
        held_count = 0;
        losses_seen = keyboard_losses;
    }
    int kept = 0;
    for (int i = 0; i < held_count; ++i)
        if (key_pressed(held[i])) {
            held[kept] = held[i];
            held_at[kept++] = held_at[i];
        }
    held_count = kept;
}

bool control_held() { return key_down[VK_CONTROL] || key_pressed(VK_CONTROL); }

// The zoom a key asks for: F1-F4 their own, Ctrl+= and Ctrl+- a step from
// the window's (0 below zoom 1).
constexpr int no_zoom = -1;
int zoom_of_key(int key)
{
    if (key >= VK_F1 && key <= VK_F4)
        return key - VK_F1 + 1;
    if ((key == VK_OEM_PLUS || key == VK_OEM_MINUS) && control_held())
        return zoom_factor + (key == VK_OEM_PLUS ? 1 : -1);
    return no_zoom;
}

// The window at a zoom that fits its screen, leaving fullscreen; a zoom
// that does not fit is refused and the message line says why. False when
// the new window cannot be opened.
bool switch_zoom(int zoom, int key)
{
    char text[64];
    const zoom_fit fit = fit_zoom(zoom);
    if (zoom < 1) {
        say("Zoom 1 is the smallest");
        return true;
    }
    // Zoom 1 opens on any screen: there is nothing smaller to offer.
    if (!fit.fits && zoom > 1) {
        snprintf(text, sizeof text, "Zoom %d needs %d x %d; the screen has %d x %d", zoom, fit.width, fit.height,
                 fit.room_width, fit.room_height);
        say(text);
        return true;
    }
    if (!reopen_at_zoom(zoom, key))
        return false;
    losses_seen = keyboard_losses;  // the old window's going took the keyboard, not another program
    return true;
}

void toggle_fullscreen()
{
    char text[64];
    if (fullscreen_shown) {
        leave_fullscreen();
        clear_message();
    } else if (enter_fullscreen()) {
        snprintf(text, sizeof text, "Fullscreen, zoom %d: Alt+Enter leaves", shown_frame().zoom);
        say(text);
    }
}

// A transfer keeps the loop away while the disk works, and the presses made
// meanwhile are all handed over before the next pass: the pass after a
// transfer drops them, but for the last zoom and texture keys.
bool drop_presses = false;

// Escape or a close request found unsaved changes and asked; another key
// takes the question back.
bool quit_asked = false;

void toggle_mark_here(cell_mark kind)
{
    const unsigned char before = cell_marks(walker_x, walker_y, walker_level);
    const bool set = toggle_mark(walker_x, walker_y, walker_level, kind);
    const char *name = kind == mark_danger ? "Danger" : "Way";
    char text[64];
    if (!set && !(before & kind))
        snprintf(text, sizeof text, "No room for more marks");
    else
        snprintf(text, sizeof text, set ? "%s mark set here" : "%s mark taken away", name);
    say(text);
}

// Whether a quit may go ahead now; with unsaved changes, asks first.
bool quit_or_ask()
{
    if (!map_changed() || quit_asked)
        return true;
    quit_asked = true;
    say("Unsaved changes: Escape again quits, F11 saves");
    return false;
}

// A big box asks first: the same key again goes ahead.
int box_asked = 0;

void change_box_or_ask(int key)
{
    const long cells = map_box_size();
    if (cells > big_box_cells && box_asked != key) {
        box_asked = key;
        char text[64];
        snprintf(text, sizeof text, "%s %ld cells? %s again to go ahead", key == VK_DELETE ? "Dig" : "Fill", cells,
                 key == VK_DELETE ? "Delete" : "Insert");
        say(text);
        return;
    }
    box_asked = 0;
    change_map_box(key == VK_DELETE);
}

// The full map's own keys, and the list of notes over it; true when the
// key was taken.
bool map_key(int key)
{
    if (note_list_shown()) {
        if (key == VK_UP || key == VK_DOWN)
            choose_listed_note(key == VK_UP ? -1 : +1);
        else if (key == VK_RETURN)
            show_chosen_note();
        else if (key == VK_ESCAPE)
            close_note_list();
        return true;  // the rest are typed into the text that finds
    }
    const walk_move move = move_of_key(key);
    if (move != no_move && move != move_up && move != move_down) {
        const int east = move == move_left || move == turn_left ? -1 : move == move_right || move == turn_right ? 1 : 0;
        const int south = move == move_forward ? -1 : move == move_back ? 1 : 0;
        pan_full_map(east, south);
        return true;
    }
    if ((key == VK_OEM_PLUS || key == VK_OEM_MINUS) && !control_held()) {
        zoom_full_map(key == VK_OEM_PLUS ? +1 : -1);
        return true;
    }
    switch (key) {
    case 'C': centre_full_map(); return true;
    case 'L': open_note_list(); return true;
    case 'P': write_shown_level_picture(); return true;
    case 'V': toggle_walk_shows_map(); return true;
    case VK_DELETE:
    case VK_INSERT: change_box_or_ask(key); return true;
    case VK_ESCAPE:
        // A box picked goes first, then the map.
        if (map_box_size() == 0)
            return false;
        drop_map_box();
        return true;
    default: return false;
    }
}

}  // namespace

bool walk_escape_quits()
{
    // Escape hides the full map and drops a note being typed (the keys take
    // it from the queue of presses, the editor from the characters).
    if (full_map_shown || note_editor_open())
        return false;
    return quit_or_ask();
}

bool walk_close_quits()
{
    return quit_or_ask();
}

bool apply_walk_keys()
{
    const double now = clock_ms();
    bool transferred = false;
    int late_zoom = no_zoom, late_zoom_key = 0;  // the zoom the last zoom key pressed during a transfer asked for
    int pressed_move = -1;
    if (note_editor_open() && !drop_presses)
        take_typed_note();
    follow_map_pointer();
    if (note_list_shown())
        take_note_list_letters();
    for (int key; (key = take_key_press()) >= 0;) {
        if (stop_walking_on_press())
            continue;
        if (key != VK_ESCAPE && quit_asked) {
            quit_asked = false;
            clear_message();
        }
        if (const int zoom = zoom_of_key(key); zoom != no_zoom) {
            if (drop_presses || transferred) {
                late_zoom = zoom;
                late_zoom_key = key;
            } else if (!switch_zoom(zoom, key)) {
                return false;
            }
            continue;
        }
        if (key == (key_with_alt | VK_RETURN)) {
            if (!drop_presses && !transferred)
                toggle_fullscreen();
            continue;
        }
        if (key >= VK_F5 && key < VK_F5 + texture_count) {
            choose_texture(key - VK_F5);
            continue;
        }
        if (drop_presses || transferred || note_editor_open())
            continue;
        if (key != VK_DELETE && key != VK_INSERT)
            box_asked = 0;
        if (full_map_shown && map_key(key))
            continue;
        const walk_move move = move_of_key(key);
        if (move != no_move) {
            // On the full map Page Up and Page Down go through its levels;
            // nothing moves.
            if (full_map_shown) {
                if (key == VK_PRIOR || key == VK_NEXT) {
                    full_map_step_level(key == VK_PRIOR ? +1 : -1);
                    drop_map_box();
                }
                continue;
            }
            hold(key, now);
            pressed_move = key;
            make_move(move, now, false);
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
        } else if (key == VK_F11 || key == VK_F12) {
            const int screens = stage_screens_drawn();
            if (key == VK_F11)
                save_chosen_map();
            else
                load_chosen_map();
            // A transfer that took its stages held the loop: the frame rate
            // starts over, and the presses made meanwhile are dropped. One
            // refused at once held nothing.
            if (stage_screens_drawn() != screens) {
                restart_frame_rate();
                transferred = true;
            }
        } else if (key == 'X' || key == 'R') {
            toggle_mark_here(key == 'X' ? mark_danger : mark_way);
        } else if (key == VK_BACK || (key == 'Z' && control_held())) {
            undo_edit();
        } else if (key == 'Y' && control_held()) {
            redo_edit();
        } else if (full_map_shown) {
            if (key == 'N')
                open_note_editor(walker_x, walker_y, walker_level);
            // No cell changes from the full map.
        } else if (key == VK_SPACE) {
            toggle_flag_pointed_at(now);
        } else if ((key == VK_DELETE || key == VK_INSERT) && (key_down[VK_SHIFT] || key_pressed(VK_SHIFT))) {
            change_line_pointed_at(key == VK_DELETE, now);
        } else if (key == VK_DELETE || key == VK_INSERT) {
            change_cell_pointed_at(key == VK_DELETE, now);
        }
    }
    drop_presses = transferred;
    if (late_zoom != no_zoom && !switch_zoom(late_zoom, late_zoom_key))
        return false;

    go_on_walking(now);
    let_go_of_released();
    if (held_count > 0 && !full_map_shown && !transferred && held[held_count - 1] != pressed_move) {
        const int key = held[held_count - 1];
        if (now - held_at[held_count - 1] >= hold_repeat_ms && !walker_moving(now))
            make_move(move_of_key(key), now, true);
    }
    return true;
}
