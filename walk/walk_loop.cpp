#include "walk/walk_loop.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "shell/frame_loop.h"
#include "shell/frame_skeleton.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "text/text_draw.h"
#include "walk/automap.h"
#include "walk/sight.h"
#include "walk/walk_hud.h"
#include "walk/walk_progress.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

int chosen_map = 0;

namespace {

constexpr double message_ms = 3000;
constexpr double frame_rate_window_ms = 500;
// Degrees of look per frame pixel the cursor moves while the button is held.
constexpr float look_degrees_per_pixel = 0.5f;

char message[64];
double message_until = -1;

int frames_per_second;
int frames_counted;
double counting_since = -1;

bool look_held = false;
int look_from_x, look_from_y;

double clock_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void say(const char *text)
{
    snprintf(message, sizeof message, "%s", text);
    message_until = clock_ms() + message_ms;
}

void count_frame(double now)
{
    if (counting_since < 0)
        counting_since = now;
    ++frames_counted;
    if (now - counting_since >= frame_rate_window_ms) {
        frames_per_second = static_cast<int>(frames_counted * 1000.0 / (now - counting_since) + 0.5);
        frames_counted = 0;
        counting_since = now;
    }
}

void restart_frame_rate()
{
    frames_counted = 0;
    counting_since = -1;
}

// The cursor's travel since the button went down, in frame pixels, turns
// the view; letting go hands it back to the walker's facing.
void follow_look(double now)
{
    const bool held = key_pressed(VK_LBUTTON) != 0;
    if (held && !look_held) {
        look_from_x = mouse_x;
        look_from_y = mouse_y;
    }
    if (held) {
        const float zoom = static_cast<float>(zoom_factor >= 1 ? zoom_factor : 1);
        look_walker(static_cast<float>(mouse_x - look_from_x) / zoom * look_degrees_per_pixel,
                    static_cast<float>(look_from_y - mouse_y) / zoom * look_degrees_per_pixel);
    } else if (look_held) {
        release_look(now);
    }
    look_held = held;
}

void clear_message()
{
    message_until = -1;
}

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

void toggle_flag_ahead()
{
    int x, y, level;
    cell_in_front(&x, &y, &level);
    if (!cell_is_open(x, y, level)) {
        say("Rock ahead: no flag");
        return;
    }
    unsigned char &flag = flag_map[cell_index(x, y, level)];
    flag = flag == 1 ? 0 : 1;
    say(flag == 1 ? "Flag set" : "Flag taken away");
}

// Delete digs, Insert fills; the view and the minimap read the map each
// frame, the automap is told here.
void change_cell_ahead(bool dig)
{
    const dig_outcome outcome = dig ? dig_ahead() : fill_ahead();
    if (outcome == dig_done) {
        int x, y, level;
        cell_in_front(&x, &y, &level);
        mark_explored(x, y, level);
        say(dig ? "Dug out the rock ahead" : "Filled the cell ahead");
    } else if (outcome == dig_outer_wall) {
        say("The outer wall cannot be dug");
    } else if (outcome == dig_off_map) {
        say(dig ? "Nothing to dig: edge of the map" : "Nothing to fill: edge of the map");
    } else {
        say(dig ? "Nothing to dig: open ahead" : "Nothing to fill: rock ahead");
    }
}

void save_chosen_map()
{
    start_walk_progress();
    if (!save_map(chosen_map)) {
        say(map_file_reason);
        return;
    }
    refresh_save_slots();
    char text[64];
    snprintf(text, sizeof text, "Map %d saved", chosen_map);
    say(save_explored(chosen_map) ? text : explored_file_reason);
}

void load_chosen_map()
{
    start_walk_progress();
    char text[64];
    if (!load_map(chosen_map)) {
        say(map_file_reason);
        return;
    }
    const int x = walker_x, y = walker_y, level = walker_level;
    if (!keep_walker_after_load())
        snprintf(text, sizeof text, "Map %d loaded: nowhere to stand", chosen_map);
    else if (x != walker_x || y != walker_y || level != walker_level)
        snprintf(text, sizeof text, "Map %d loaded: back to the start", chosen_map);
    else
        snprintf(text, sizeof text, "Map %d loaded", chosen_map);
    // The map counts as loaded even when what was seen in it cannot be read.
    if (load_explored(chosen_map)) {
        say(text);
    } else {
        forget_explored();
        say(explored_file_reason);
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

// A transfer keeps the loop away for 17 seconds, and the presses made
// meanwhile are all handed over before the next pass: the pass after a
// transfer drops them, but for the last zoom and texture keys.
bool drop_presses = false;

}  // namespace

// The walk's part of a frame: the look that a held button gives, the cells
// the eye can see, and the view drawn from it.
static void draw_walk_gl()
{
    const double now = clock_ms();
    follow_look(now);
    const eye_frame eye = eye_from_pose(walker_pose(now));
    find_visible_cells(eye, lens_for(view_width, view_height));
    note_seen_cells();
    // The full map takes the view's place: GL draws nothing, and the map
    // goes over the backdrop after the merge.
    if (!full_map_shown)
        draw_walk_view(eye);
}

// The HUD lies over the view (the minimap and the message line are inside
// it), so it is drawn after the merge.
static void draw_walk_over_render(const frame_box &)
{
    const double now = clock_ms();
    if (full_map_shown)
        draw_full_map();
    const hud_figures figures = {chosen_map, sight_wall_count, frames_per_second,
                                 now < message_until ? message : ""};
    draw_walk_hud(figures);
    count_frame(now);
}

static const frame_parts walk_frame = {draw_walk_gl, nullptr, draw_walk_over_render};

bool compose_walk_frame()
{
    return compose_frame(walk_frame);
}

static void prepare_walk()
{
    place_walker_at_start();
}

// Escape hides the full map (the keys take it from the queue of presses)
// rather than quitting.
static bool walk_escape_quits()
{
    return !full_map_shown;
}

const program_record walk_program = {
    "UDA WALK",           // window_title
    "uda_walk",           // name
    prepare_walk,         // the walker to the start cell
    paint_walk_backdrop,  // the panels and the fog colour
    compose_walk_frame,   // compose
    apply_walk_keys,      // bindings
    show_walk_progress,   // progress_screen: the stage with a bar
    walk_escape_quits,    // escape_quits: not while the full map is shown
};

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
            full_map_shown = !full_map_shown;
        } else if (key == VK_ESCAPE) {
            full_map_shown = false;  // with no map shown, Escape is the loop's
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
