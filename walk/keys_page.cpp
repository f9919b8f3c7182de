/*
 * Runs the key-choosing page as a small state machine and draws it. Opening picks the first line;
 * moves then change the line or the slot, and Enter either starts waiting for a key or acts on one
 * of the last two lines. While keys_page_waiting is set, the next press belongs to keys_page_take,
 * which goes on waiting after an unusable key or one that needs a second press. The bindings
 * themselves are changed here only through bind_input and default_bindings, and drawing reads them
 * afresh.
 */
#include "walk/keys_page.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "text/text_draw.h"
#include "walk/actions.h"
#include "walk/key_bindings.h"
#include "walk/message_line.h"
#include "walk/hud_look.h"

bool keys_page_shown = false;
bool keys_page_waiting = false;
int keys_page_choice = 0;

namespace {

// On an action's line this stays on a changeable slot: moving to a line resets it, and
// keys_page_slot refuses the others.
int chosen_slot = 0;
walk_input pending = no_input;  // a key another action has, pressed once

constexpr unsigned char chosen_colour[3] = {255, 214, 120};
constexpr unsigned char line_colour[3] = {220, 224, 232};
constexpr unsigned char waiting_colour[3] = {255, 255, 0};

int actions_listed()
{
    int n = 0;
    for (int a = 0; a < walk_action_count; ++a)
        n += !(walk_actions[a].flags & fixed_inputs);
    return n;
}

// The first slot Enter may change on that action.
int first_slot(int action) { return binding_changeable(action, 0) ? 0 : 1; }

const char *words_of(int action) { return walk_actions[action].help ? walk_actions[action].help : walk_actions[action].name; }

void line_a(const char *text, int x, int y, const unsigned char rgb[3])
{
    snprintf(text_line, sizeof text_line, "%s", text);
    draw_text_a(x, y, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

int keys_page_line_count() { return actions_listed() + 2; }

int keys_page_action(int line)
{
    for (int a = 0, n = 0; a < walk_action_count; ++a)
        if (!(walk_actions[a].flags & fixed_inputs) && n++ == line)
            return a;
    return -1;
}

void open_keys_page()
{
    keys_page_shown = true;
    keys_page_waiting = false;
    keys_page_choice = 0;
    chosen_slot = first_slot(keys_page_action(0));
}

void close_keys_page()
{
    keys_page_shown = false;
    keys_page_waiting = false;
    pending = no_input;
}

void keys_page_move(int by)
{
    const int count = keys_page_line_count();
    // The second remainder handles moving up from the top: with 10 lines, 0 - 1 gives -1, then 9.
    keys_page_choice = ((keys_page_choice + by) % count + count) % count;
    const int action = keys_page_action(keys_page_choice);
    chosen_slot = action >= 0 ? first_slot(action) : 0;
}

void keys_page_slot(int by)
{
    const int action = keys_page_action(keys_page_choice);
    if (action < 0)
        return;
    // With two slots and the first kept, both directions lead from 1 to 0, which is refused, so
    // the choice stays on 1.
    const int slot = (chosen_slot + by + action_inputs) % action_inputs;
    if (binding_changeable(action, slot))
        chosen_slot = slot;
}

void keys_page_enter()
{
    const int action = keys_page_action(keys_page_choice);
    if (action >= 0) {
        keys_page_waiting = true;
        // A press left from an earlier wait must not count as the first of two.
        pending = no_input;
        char text[64];
        snprintf(text, sizeof text, "Press a key for %s; Esc keeps it", walk_actions[action].name);
        say(text);
        return;
    }
    if (keys_page_choice == actions_listed()) {
        default_bindings();
        say("Default keys back");
    } else {
        close_keys_page();
    }
}

void keys_page_take(const key_press &press)
{
    const int action = keys_page_action(keys_page_choice);
    char text[80], key[input_name_size], holder_name[input_name_size];
    // Escape is quit's and the screens': it leaves the keys as they are.
    if (action < 0 || (press.key == VK_ESCAPE && press.modifiers == 0)) {
        keys_page_waiting = false;
        pending = no_input;
        clear_message();
        return;
    }
    const walk_input input = key_input(press.key, press.modifiers);
    // Waiting goes on after this, so the player can try another key.
    if (!key_has_name(press.key)) {
        say("That key cannot be chosen");
        return;
    }
    input_screen_name(input, key);
    const int holder = binding_holder(action, input);
    // The first press of a held key only records it. The same key with the same modifiers again
    // goes on to bind; a different one is judged afresh.
    if (holder >= 0 && !(pending == input)) {
        pending = input;
        snprintf(holder_name, sizeof holder_name, "%s", walk_actions[holder].name);
        snprintf(text, sizeof text, "%s is %s's: again swaps", key, holder_name);
        say(text);
        return;
    }
    keys_page_waiting = false;
    pending = no_input;
    // bind_input looks for the holder the same way, with nothing changed since, so bind_kept and
    // bind_swapped come only when holder is a real row to name.
    switch (bind_input(action, chosen_slot, input)) {
    case bind_kept: snprintf(text, sizeof text, "%s stays %s's", key, walk_actions[holder].name); break;
    case bind_fixed: snprintf(text, sizeof text, "%s's keys stay", walk_actions[action].name); break;
    case bind_swapped: snprintf(text, sizeof text, "%s is %s's; %s has its old key", key, walk_actions[action].name, walk_actions[holder].name); break;
    case bind_done: snprintf(text, sizeof text, "%s is %s's", key, walk_actions[action].name); break;
    }
    say(text);
}

void draw_keys_page()
{
    if (!keys_page_shown)
        return;
    // y grows upwards, so rows go down by subtraction: 204 - 11 * 12 - 2 puts the bottom at 70.
    const int bottom = keys_page_first_y - keys_page_step * keys_page_rows - 2;
    // The edge is a box one pixel larger on each side, which the panel then covers except for its
    // rim.
    fill_box(keys_page_left - 1, bottom - 1, keys_page_right + 1, keys_page_title_y + 5, hud_panel_edge[0],
             hud_panel_edge[1], hud_panel_edge[2]);
    fill_box(keys_page_left, bottom, keys_page_right, keys_page_title_y + 4, hud_panel[0], hud_panel[1], hud_panel[2]);
    const char *title = "CHOOSE KEYS";
    snprintf(text_line, sizeof text_line, "%s", title);
    draw_text_c(centred_x(static_cast<int>(std::strlen(title))), keys_page_title_y, hud_figures_colour[0],
                hud_figures_colour[1], hud_figures_colour[2]);
    const int count = keys_page_line_count();
    int first = keys_page_choice - keys_page_rows / 2;
    first = first > count - keys_page_rows ? count - keys_page_rows : first;
    first = first < 0 ? 0 : first;
    for (int line = first; line < count && line < first + keys_page_rows; ++line) {
        const int y = keys_page_first_y - keys_page_step * (line - first);
        const bool chosen = line == keys_page_choice;
        if (chosen)
            fill_box(keys_page_left + 2, y - 8, keys_page_right - 2, y + 2, hud_panel_edge[0], hud_panel_edge[1],
                     hud_panel_edge[2]);
        const int action = keys_page_action(line);
        const unsigned char *rgb = chosen ? chosen_colour : line_colour;
        if (action < 0) {
            line_a(line == count - 2 ? "Default keys" : "Back", keys_page_left + 6, y, rgb);
            continue;
        }
        line_a(words_of(action), keys_page_left + 6, y, rgb);
        int x = keys_page_keys_x;
        for (int s = 0; s < action_inputs; ++s) {
            char name[input_name_size], shown[input_name_size + 2];
            const walk_input input = bound_input(action, s);
            input_screen_name(input, name);
            const bool this_slot = chosen && s == chosen_slot;
            snprintf(shown, sizeof shown, this_slot ? "[%s]" : "%s", this_slot && keys_page_waiting ? "?" : input.kind == input_none ? "-" : name);
            line_a(shown, x, y, this_slot && keys_page_waiting ? waiting_colour : rgb);
            // pen_x is where the text just drawn ended, so the next key follows it whatever its
            // width.
            x = pen_x + 8;
        }
    }
}
