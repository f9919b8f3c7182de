// The table of the walk's actions and what each does.
#include "walk/actions.h"

#include <cstdio>
#include <cstring>

#include "shell/render_window.h"
#include "shell/screen.h"
#include "walk/automap.h"
#include "walk/cell_edits.h"
#include "walk/key_bindings.h"
#include "walk/map_slots.h"
#include "walk/marks.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/questions.h"
#include "walk/walk_keys.h"
#include "walk/walker.h"
#include "world/state.h"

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

enum walk_move { move_forward, move_back, move_left, move_right, turn_left, turn_right, move_up, move_down };

act_outcome act_move(const action_call &call)
{
    const double now = call.now_ms;
    const bool glide = call.glide;
    switch (call.value) {
    case move_forward: report_move(step_walker(+1, now, glide), "ahead"); break;
    case move_back: report_move(step_walker(-1, now, glide), "behind"); break;
    case move_left: report_move(strafe_walker(-1, now, glide), "to the left"); break;
    case move_right: report_move(strafe_walker(+1, now, glide), "to the right"); break;
    case turn_left: turn_walker(-1, now, glide); clear_message(); break;
    case turn_right: turn_walker(+1, now, glide); clear_message(); break;
    case move_up: report_move(climb_walker(+1, now, glide), "above"); break;
    case move_down: report_move(climb_walker(-1, now, glide), "below"); break;
    default: break;
    }
    return act_done;
}

// Page Up and Page Down climb in the view; on the full map they go through
// its levels and nothing moves.
act_outcome act_climb(const action_call &call)
{
    if (full_map_shown) {
        full_map_step_level(call.value == move_up ? +1 : -1);
        return act_done;
    }
    return act_move(call);
}

act_outcome act_toggle_map(const action_call &)
{
    if (full_map_shown)
        close_full_map();
    else
        open_full_map();
    return act_done;
}

act_outcome act_flag(const action_call &call)
{
    toggle_flag_pointed_at(call.now_ms);
    return act_done;
}

act_outcome act_dig(const action_call &call)
{
    change_cell_pointed_at(call.value != 0, call.now_ms);
    return act_done;
}

act_outcome act_undo(const action_call &call)
{
    if (call.value)
        undo_edit();
    else
        redo_edit();
    return act_done;
}

act_outcome act_mark(const action_call &call)
{
    const cell_mark kind = call.value == mark_danger ? mark_danger : mark_way;
    const unsigned char before = cell_marks(walker_x, walker_y, walker_level);
    const bool set = toggle_mark(walker_x, walker_y, walker_level, kind);
    char text[64];
    if (!set && !(before & kind))
        snprintf(text, sizeof text, "No room for more marks");
    else
        snprintf(text, sizeof text, set ? "%s mark set here" : "%s mark taken away",
                 kind == mark_danger ? "Danger" : "Way");
    say(text);
    return act_done;
}

act_outcome act_note(const action_call &call)
{
    open_note_editor(walker_x, walker_y, walker_level, call.press);
    return act_done;
}

act_outcome act_slot(const action_call &call)
{
    chosen_map = call.value;
    char text[64], save_key[input_name_size], load_key[input_name_size];
    snprintf(text, sizeof text, "Map %d: %s saves, %s loads", chosen_map, first_key_name(action_named("save"), save_key),
             first_key_name(action_named("load"), load_key));
    say(text);
    return act_done;
}

act_outcome act_transfer(const action_call &call)
{
    return call.value ? save_or_ask() : load_or_ask();
}

// value: the zoom, or a step from the window's down and up from the window's.
constexpr int zoom_down = -1, zoom_up = -2;
act_outcome act_zoom(const action_call &call)
{
    const int zoom = call.value == zoom_down ? zoom_factor - 1 : call.value == zoom_up ? zoom_factor + 1 : call.value;
    return switch_zoom(zoom, call.key) ? act_done : act_window_lost;
}

act_outcome act_fullscreen(const action_call &)
{
    if (fullscreen_shown) {
        leave_fullscreen();
        clear_message();
    } else if (enter_fullscreen()) {
        char text[64], key[input_name_size];
        snprintf(text, sizeof text, "Fullscreen, zoom %d: %s leaves", shown_frame().zoom,
                 first_key_name(action_named("fullscreen"), key));
        say(text);
    }
    return act_done;
}

act_outcome act_texture(const action_call &call)
{
    choose_texture(call.value);
    return act_done;
}

act_outcome act_quit(const action_call &)
{
    if (quit_or_ask())
        PostQuitMessage(0);
    return act_done;
}

// Escape where something lies over the view: that thing goes.
act_outcome act_close(const action_call &)
{
    close_full_map();
    return act_done;
}

// The drag look is the frame's, which follows the held button.
act_outcome act_nothing(const action_call &) { return act_done; }

constexpr walk_input key(int code, unsigned char modifiers = 0) { return key_input(code, modifiers); }
constexpr walk_input ctrl(int code) { return key_input(code, press_ctrl); }
constexpr walk_input alt(int code) { return key_input(code, press_alt); }
constexpr walk_input none = no_input;

}  // namespace

// In the order the help screen lists them; a press that two rows would take
// where the player is goes to the first.
const walk_action walk_actions[] = {
    {"forward", {key('W'), key(VK_UP)}, place_view, held_repeats, 2, "step", nullptr, "Step forward", 0, move_forward, act_move},
    {"back", {key('S'), key(VK_DOWN)}, place_view, held_repeats, 2, "/", nullptr, "Step back", 0, move_back, act_move},
    {"left", {key('A'), none}, place_view, held_repeats, 2, "strafe", nullptr, "Step to the left", 0, move_left, act_move},
    {"right", {key('D'), none}, place_view, held_repeats, 2, "/", nullptr, "Step to the right", 0, move_right, act_move},
    {"turn_left", {key('Q'), key(VK_LEFT)}, place_view, held_repeats, 2, "turn", nullptr, "Turn to the left", 0, turn_left, act_move},
    {"turn_right", {key('E'), key(VK_RIGHT)}, place_view, held_repeats, 2, "/", nullptr, "Turn to the right", 0, turn_right, act_move},
    {"up", {key(VK_PRIOR), none}, place_walk, held_repeats, 3, "climb", "level", "Up a level; map: above", 0, move_up, act_climb},
    {"down", {key(VK_NEXT), none}, place_walk, held_repeats, 3, "/", "/", "Down a level; map: below", 0, move_down, act_climb},
    {"look", {key(VK_LBUTTON), none}, place_view, fixed_inputs, 0, nullptr, nullptr, "Held, drag: look around", 0, 0, act_nothing},
    {"map", {key(VK_TAB), none}, place_walk, 0, 2, "map", "back", "Full map: show, hide", 0, 0, act_toggle_map},
    {"flag", {key(VK_SPACE), none}, place_view, 0, 3, "flag", nullptr, "Flag the cell in view", 0, 0, act_flag},
    {"dig", {key(VK_DELETE), none}, place_view, 0, 4, "dig", nullptr, "Dig out the cell in view", 0, 1, act_dig},
    {"fill", {key(VK_INSERT), none}, place_view, 0, 4, "/fill", nullptr, "Fill it with rock", 0, 0, act_dig},
    {"undo", {key(VK_BACK), ctrl('Z')}, place_walk, 0, 3, "undo", nullptr, "Undo a dig, fill, flag", 0, 1, act_undo},
    {"redo", {ctrl('Y'), none}, place_walk, 0, 0, nullptr, nullptr, "Redo what was undone", 0, 0, act_undo},
    {"danger", {key('X'), none}, place_walk, 0, 0, nullptr, nullptr, "Danger mark: your cell", 0, mark_danger, act_mark},
    {"way", {key('R'), none}, place_walk, 0, 0, nullptr, nullptr, "Way mark: your cell", 0, mark_way, act_mark},
    {"note", {key('N'), none}, place_map, 0, 3, nullptr, "note", "Map: note on your cell", 0, 0, act_note},
    {"save", {key(VK_F11), none}, place_walk, 0, 4, "save", nullptr, "Save to the map slot", 0, 1, act_transfer},
    {"load", {key(VK_F12), none}, place_walk, 0, 4, "/load", nullptr, "Load from the map slot", 0, 0, act_transfer},
    {"slot_0", {key('0'), none}, place_walk, 0, 0, nullptr, nullptr, "Choose the map slot", 10, 0, act_slot},
    {"slot_1", {key('1'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 1, act_slot},
    {"slot_2", {key('2'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 2, act_slot},
    {"slot_3", {key('3'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 3, act_slot},
    {"slot_4", {key('4'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 4, act_slot},
    {"slot_5", {key('5'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 5, act_slot},
    {"slot_6", {key('6'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 6, act_slot},
    {"slot_7", {key('7'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 7, act_slot},
    {"slot_8", {key('8'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 8, act_slot},
    {"slot_9", {key('9'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 9, act_slot},
    {"zoom_1", {key(VK_F1), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Zoom 1 to 4", 4, 1, act_zoom},
    {"zoom_2", {key(VK_F2), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 2, act_zoom},
    {"zoom_3", {key(VK_F3), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 3, act_zoom},
    {"zoom_4", {key(VK_F4), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 4, act_zoom},
    {"zoom_in", {ctrl(VK_OEM_PLUS), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Zoom in, past 4 if it fits", 0, zoom_up, act_zoom},
    {"zoom_out", {ctrl(VK_OEM_MINUS), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Zoom out", 0, zoom_down, act_zoom},
    {"fullscreen", {alt(VK_RETURN), none}, place_anywhere, 0, 0, nullptr, nullptr, "Fullscreen, and back", 0, 0, act_fullscreen},
    {"texture_1", {key(VK_F5), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Wall texture", 5, 0, act_texture},
    {"texture_2", {key(VK_F6), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 1, act_texture},
    {"texture_3", {key(VK_F7), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 2, act_texture},
    {"texture_4", {key(VK_F8), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 3, act_texture},
    {"texture_5", {key(VK_F9), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 4, act_texture},
    {"quit", {key(VK_ESCAPE), none}, place_view, first_kept | after_transfer, 1, "quit", nullptr, "Quit; asks if unsaved", 0, 0, act_quit},
    {"close", {key(VK_ESCAPE), none}, place_map, fixed_inputs, 1, nullptr, "back", "Back out of a screen", 0, 0, act_close},
};
const int walk_action_count = sizeof walk_actions / sizeof walk_actions[0];

int action_named(const char *name)
{
    for (int a = 0; a < walk_action_count; ++a)
        if (std::strcmp(walk_actions[a].name, name) == 0)
            return a;
    return -1;
}
