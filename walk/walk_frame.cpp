#include "walk/walk_frame.h"

#include "platform/platform.h"
#include "shell/frame_skeleton.h"
#include "shell/input_state.h"
#include "shell/pad.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "walk/actions.h"
#include "walk/automap.h"
#include "walk/clock.h"
#include "walk/explored.h"
#include "walk/help_screen.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/marks.h"
#include "walk/menu_screen.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/overlays.h"
#include "walk/sight.h"
#include "walk/walk_hud.h"
#include "walk/walk_view.h"
#include "walk/walker.h"

namespace {

// Frames are counted over this long before the rate is worked out again.
constexpr double frame_rate_window_ms = 500;
// Degrees of look per frame pixel the cursor moves while the button is held.
constexpr float look_degrees_per_pixel = 0.5f;

int frames_per_second;
int frames_counted;
double counting_since = -1;

bool look_held = false;
int look_from_x, look_from_y;
bool stick_look = false;  // the pad's look stick turns the view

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

// The cursor's travel since the button went down, in frame pixels, turns
// the view; letting go hands it back to the walker's facing.
void follow_look(double now)
{
    // Over the full map, the menu or the help screen the button is theirs.
    const bool held = current_place() == place_view && key_pressed(VK_LBUTTON) != 0;
    if (held && !look_held) {
        look_from_x = mouse_x;
        look_from_y = mouse_y;
    }
    if (held) {
        const int shown_zoom = shown_frame().zoom;
        const float zoom = static_cast<float>(shown_zoom >= 1 ? shown_zoom : 1);
        look_walker(static_cast<float>(mouse_x - look_from_x) / zoom * look_degrees_per_pixel,
                    static_cast<float>(look_from_y - mouse_y) / zoom * look_degrees_per_pixel);
    } else if (look_held) {
        release_look(now);
    }
    look_held = held;
    if (held)
        return;
    // The stick looks as far as it is pushed; let go, the view comes back.
    float x, y;
    pad_look_stick(&x, &y);
    if (x != 0 || y != 0) {
        look_walker(x * look_yaw_limit, y * look_pitch_limit);
        stick_look = true;
    } else if (stick_look) {
        release_look(now);
        stick_look = false;
    }
}

// The walk's part of a frame: the look that a held button gives, the cells
// the eye can see, and the view drawn from it.
void draw_walk_gl()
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
void draw_walk_over_render(const frame_box &)
{
    const double now = clock_ms();
    if (full_map_shown)
        draw_full_map();
    const hud_figures figures = {
        .map_number = chosen_map,
        .cells_drawn = sight_wall_count,
        .frames_per_second = frames_per_second,
        .message = shown_message(now),
        .note = full_map_shown ? full_map_note() : cell_note(walker_x, walker_y, walker_level),
    };
    draw_walk_hud(figures);
    draw_map_tools();
    menu_follow_pointer();
    draw_menu();
    draw_help_screen();
    draw_note_editor();
    count_frame(now);
}

constexpr frame_parts walk_frame = {
    .draw_gl = draw_walk_gl,
    .draw_while_gl = nullptr,
    .draw_over_render = draw_walk_over_render,
};

}  // namespace

bool compose_walk_frame()
{
    return compose_frame(walk_frame);
}

void restart_frame_rate()
{
    frames_counted = 0;
    counting_since = -1;
}
