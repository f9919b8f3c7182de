// uda's key bindings, as one table in the order they act, and the settings
// they change.
#include "uda/bindings.h"

#include <cmath>

#include "shell/input_state.h"
#include "shell/render_window.h"
#include "world/state.h"

float cube_extent = 1.0f;
float spin_x = 0.0f, spin_y = 0.0f;
int tuning_values[6] = {100, 100, 100, 18, 1, 1};

namespace {

enum key_test {
    down,    // the key's entry in key_down: what the window's messages said
    polled,  // key_pressed: the key's state now, whatever the messages said
};

enum binding_action {
    move_window,    // M: move the window to the cursor, then show the cursor
    show_cursor,    // S
    step_setting,   // add the step to a setting and keep it within its limits
    switch_zoom,    // F1-F4: reopen the window at the zoom in `value`
    pick_texture,   // F5-F9: texture_choice = value
};

struct key_binding {
    int key;
    key_test test;
    binding_action action;
    float *real;          // the setting a step changes: a float one,
    int *whole;           //   or an int one
    float step;           // single precision, as the settings are
    float low, high;      // the limits a step is kept within
    int value;            // the zoom or the texture
    DWORD pause_ms;       // made inside the pass, so held keys add theirs up
};

constexpr float none = INFINITY;

const key_binding bindings[] = {
    {'M', down, move_window, nullptr, nullptr, 0, 0, 0, 0, 0},
    {'S', down, show_cursor, nullptr, nullptr, 0, 0, 0, 0, 0},
    {VK_PRIOR, down, step_setting, &cube_extent, nullptr, +0.1f, 1.0f, 2.5f, 0, 100},
    {VK_NEXT, down, step_setting, &cube_extent, nullptr, -0.1f, 1.0f, 2.5f, 0, 100},
    {VK_UP, down, step_setting, &spin_x, nullptr, -0.1f, -none, none, 0, 100},
    {VK_DOWN, down, step_setting, &spin_x, nullptr, +0.1f, -none, none, 0, 100},
    {VK_RIGHT, down, step_setting, &spin_y, nullptr, -0.1f, -none, none, 0, 100},
    {VK_LEFT, down, step_setting, &spin_y, nullptr, +0.1f, -none, none, 0, 100},
    {VK_OEM_4, polled, step_setting, nullptr, &tuning_values[bracket_tuning], -1, 1, 60, 0, 200},  // '['
    {VK_OEM_6, polled, step_setting, nullptr, &tuning_values[bracket_tuning], +1, 1, 60, 0, 200},  // ']'
    // Each zoom key is tested on its own, F1 first: two held together reopen
    // the window twice and the higher one stays.
    {VK_F1, down, switch_zoom, nullptr, nullptr, 0, 0, 0, 1, 0},
    {VK_F2, down, switch_zoom, nullptr, nullptr, 0, 0, 0, 2, 0},
    {VK_F3, down, switch_zoom, nullptr, nullptr, 0, 0, 0, 3, 0},
    {VK_F4, down, switch_zoom, nullptr, nullptr, 0, 0, 0, 4, 0},
    // In order, so the highest texture key held wins.
    {VK_F5, down, pick_texture, nullptr, nullptr, 0, 0, 0, 0, 0},
    {VK_F6, down, pick_texture, nullptr, nullptr, 0, 0, 0, 1, 0},
    {VK_F7, down, pick_texture, nullptr, nullptr, 0, 0, 0, 2, 0},
    {VK_F8, down, pick_texture, nullptr, nullptr, 0, 0, 0, 3, 0},
    {VK_F9, down, pick_texture, nullptr, nullptr, 0, 0, 0, 4, 0},
};

// A step up stops at the upper limit, a step down at the lower one.
template <typename number>
void step(number &setting, float by, float low, float high)
{
    setting += static_cast<number>(by);
    if (by > 0 && setting > high)
        setting = static_cast<number>(high);
    if (by < 0 && setting < low)
        setting = static_cast<number>(low);
}

}  // namespace

// Key-down messages of each key that apply_key_bindings has taken into
// account.
static unsigned presses_seen[256];

// Down by the messages, or pressed and let go since the last look: a
// press that comes and goes while the program is busy acts once.
static bool held_by_messages(int key)
{
    const bool pressed = pressed_since(key, &presses_seen[key]);
    return key_down[key] != 0 || pressed;
}

bool apply_key_bindings()
{
    for (const key_binding &b : bindings) {
        const bool held = b.test == polled ? key_pressed(b.key) : held_by_messages(b.key);
        if (!held)
            continue;
        switch (b.action) {
        case move_window:
            move_window_to_cursor();
            break;
        case show_cursor:
            ShowCursor(TRUE);
            break;
        case step_setting:
            if (b.real)
                step(*b.real, b.step, b.low, b.high);
            else
                step(*b.whole, b.step, b.low, b.high);
            break;
        case switch_zoom:
            if (!reopen_at_zoom(b.value, b.key))
                return false;
            break;
        case pick_texture:
            choose_texture(b.value);
            break;
        }
        if (b.pause_ms)
            Sleep(b.pause_ms);
    }
    return true;
}
