#include "walk/walk_loop.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/bindings.h"
#include "app/compose.h"
#include "app/input_state.h"
#include "app/progress.h"
#include "app/render_window.h"
#include "frame/frame_layers.h"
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

const frame_loop_steps walk_loop_steps = {compose_walk_frame, apply_walk_keys, walk_escape_quits};

namespace {

constexpr double message_ms = 3000;
constexpr double frame_rate_window_ms = 500;
// Degrees of look per frame pixel the cursor moves while the button is held.
constexpr float look_degrees_per_pixel = 0.5f;

unsigned presses_seen[256];  // key_presses as the last pass left it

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

// Presses of the key since the last pass, at most a few: a pass held up by
// a transfer must not replay a burst of them.
int presses(int key)
{
    const unsigned n = key_presses[key] - presses_seen[key];
    presses_seen[key] = key_presses[key];
    return n > 4 ? 4 : static_cast<int>(n);
}

void report_move(move_outcome outcome, const char *where)
{
    char text[64];
    if (outcome == move_into_rock) {
        snprintf(text, sizeof text, "Blocked: rock %s", where);
        say(text);
    } else if (outcome == move_off_map) {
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

void save_chosen_map()
{
    char text[64];
    if (save_map(chosen_map)) {
        snprintf(text, sizeof text, "Map %d saved", chosen_map);
        say(text);
    } else {
        say(map_file_reason);
    }
}

void load_chosen_map()
{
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
    say(text);
}

}  // namespace

bool walk_start_up()
{
    program_name = "uda_walk";
    render_window_title = "UDA WALK";
    load_start_textures();
    create_maps();
    place_walker_at_start();
    map_progress_screen = show_walk_progress;
    if (!open_at_zoom(zoom_factor)) {
        report_window_failure();
        return false;
    }
    create_frame_layers();
    paint_walk_backdrop();
    ShowCursor(TRUE);
    return true;
}

bool compose_walk_frame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frame_count = frame_count + 1;
    const double now = clock_ms();
    follow_look(now);
    const eye_frame eye = eye_from_pose(walker_pose(now));
    find_visible_cells(eye, lens_for(view_width, view_height));
    note_seen_cells();
    if (!full_map_shown)
        draw_walk_view(eye);

    merge_gl_render();
    if (full_map_shown)
        draw_full_map();
    const hud_figures figures = {chosen_map, sight_wall_count, frames_per_second,
                                 now < message_until ? message : ""};
    draw_walk_hud(figures);
    glEnable(GL_TEXTURE_2D);
    draw_crosshair();
    count_frame(now);
    return true;
}

bool apply_walk_keys()
{
    const double now = clock_ms();
    for (int zoom = 1; zoom <= 4; ++zoom)
        if (presses(VK_F1 + zoom - 1) && !reopen_at_zoom(zoom, VK_F1 + zoom - 1))
            return false;
    for (int texture = 0; texture < texture_count; ++texture)
        if (presses(VK_F5 + texture))
            texture_choice = texture;
    for (int digit = 0; digit <= 9; ++digit) {
        if (presses('0' + digit)) {
            chosen_map = digit;
            char text[64];
            snprintf(text, sizeof text, "Map %d: F11 saves, F12 loads", digit);
            say(text);
        }
    }
    for (int n = presses(VK_UP); n > 0; --n)
        report_move(step_walker(+1, now), "ahead");
    for (int n = presses(VK_DOWN); n > 0; --n)
        report_move(step_walker(-1, now), "behind");
    for (int n = presses(VK_LEFT); n > 0; --n)
        turn_walker(-1, now);
    for (int n = presses(VK_RIGHT); n > 0; --n)
        turn_walker(+1, now);
    for (int n = presses(VK_PRIOR); n > 0; --n)
        report_move(climb_walker(+1, now), "above");
    for (int n = presses(VK_NEXT); n > 0; --n)
        report_move(climb_walker(-1, now), "below");
    for (int n = presses(VK_SPACE); n > 0; --n)
        toggle_flag_ahead();
    if (presses(VK_TAB) % 2)
        full_map_shown = !full_map_shown;
    // A transfer holds the loop for 17 seconds; the frame rate starts over.
    if (presses(VK_F11)) {
        save_chosen_map();
        restart_frame_rate();
    }
    if (presses(VK_F12)) {
        load_chosen_map();
        restart_frame_rate();
    }
    return true;
}
