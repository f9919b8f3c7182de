// What each kind of action of the table does.
#include "walk/acts.h"

#include <cstdio>
#include <cstring>

#include "shell/mixer.h"
#include "shell/pad.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "walk/automap.h"
#include "walk/cell_edits.h"
#include "walk/help_screen.h"
#include "walk/key_bindings.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/marks.h"
#include "walk/menu_screen.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/questions.h"
#include "walk/walk_sounds.h"
#include "walk/walker.h"
#include "walk/zoom_switch.h"
#include "world/state.h"

namespace {

// Carries out the actions of the table. act_on takes the kind from the action's row, picks the
// handler of that kind and hands it the call, whose value says which variant is meant. The
// handlers do little themselves: they look at what is shown, call the walker, map, edit, mark,
// menu or sound functions, and often leave a line of message. Moves depend on full_map_shown,
// which turns steps into panning and climbs into a change of the level shown. Most handlers return
// act_done; transfers, zooms and the menu's changes pass on the outcome of the function they call,
// which the key handling needs.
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

// The cell a move goes to, where a bump sounds from.
void cell_of_move(int move, int *x, int *y, int *level)
{
    // The facings run clockwise, so the next one is the walker's right; % 4 wraps facing 3 round
    // to 0.
    const int *ahead = facing_step[walker_facing], *right = facing_step[(walker_facing + 1) % 4];
    // Steps along the facing and to its right are -1, 0 or 1. A turn or a climb leaves both at 0,
    // so x and y stay the walker's own.
    const int along = move == move_forward ? 1 : move == move_back ? -1 : 0;
    const int side = move == move_right ? 1 : move == move_left ? -1 : 0;
    *x = walker_x + along * ahead[0] + side * right[0];
    *y = walker_y + along * ahead[1] + side * right[1];
    *level = walker_level + (move == move_up ? 1 : move == move_down ? -1 : 0);
}

// A held key against rock tries again every frame: one bump sounds, and
// rumbles, at a time.
constexpr double bump_again_ms = 450;
// Starts one interval in the past so that a bump at time 0 already sounds: 0 - (-450) is 450,
// which is not below the limit.
double last_bump_ms = -bump_again_ms;

void sound_move(const action_call &call, move_outcome outcome, int x, int y, int level)
{
    if (outcome == move_done) {
        play_walk_sound(call.value == turn_left || call.value == turn_right ? sound_turn : sound_step);
        return;
    }
    // Only repeats are held back; a fresh press sounds at once and restarts the interval. After a
    // bump at 1000 ms, repeats stay silent until 1450, because the time is noted only when a bump
    // sounds.
    if (call.glide && call.now_ms - last_bump_ms < bump_again_ms)
        return;
    last_bump_ms = call.now_ms;
    play_walk_sound_at(sound_bump, x, y, level);
    // The pad that walked into the rock feels it; a key's bump leaves the pads alone.
    if (is_pad_key(call.key) || (call.key == 0 && any_pad_key_down()))
        rumble_pad(last_pad_used(), 0x9000, 0x5000, 140);
}

// On the full map the moves pan it: by an eighth of what it shows a press,
// a cell each time a held key repeats.
void pan_map(const action_call &call)
{
    // Turns pan sideways just as the side steps do, since the map has no facing to turn.
    const int east = call.value == move_left || call.value == turn_left ? -1
                     : call.value == move_right || call.value == turn_right ? 1 : 0;
    const int south = call.value == move_forward ? -1 : call.value == move_back ? 1 : 0;
    if (call.glide)
        show_full_map_part(map_view_panned(full_map_view(), east, south));
    else
        pan_full_map(east, south);
}

// Also does the climbs, which act_climb hands on when the full map is hidden; so pan_map never
// gets move_up or move_down.
act_outcome act_move(const action_call &call)
{
    if (full_map_shown) {
        pan_map(call);
        return act_done;
    }
    const double now = call.now_ms;
    const bool glide = call.glide;
    int x, y, level;
    // Worked out before the move, while the walker's position is still the one the move starts
    // from.
    cell_of_move(call.value, &x, &y, &level);
    // Turns set no outcome, so this start value stands for them and sound_move plays the turn's
    // sound.
    move_outcome outcome = move_done;
    switch (call.value) {
    case move_forward: report_move(outcome = step_walker(+1, now, glide), "ahead"); break;
    case move_back: report_move(outcome = step_walker(-1, now, glide), "behind"); break;
    case move_left: report_move(outcome = strafe_walker(-1, now, glide), "to the left"); break;
    case move_right: report_move(outcome = strafe_walker(+1, now, glide), "to the right"); break;
    case turn_left: turn_walker(-1, now, glide); clear_message(); break;
    case turn_right: turn_walker(+1, now, glide); clear_message(); break;
    case move_up: report_move(outcome = climb_walker(+1, now, glide), "above"); break;
    case move_down: report_move(outcome = climb_walker(-1, now, glide), "below"); break;
    }
    sound_move(call, outcome, x, y, level);
    return act_done;
}

// Page Up and Page Down climb in the view; on the full map they go through
// its levels and nothing moves.
act_outcome act_climb(const action_call &call)
{
    if (full_map_shown) {
        full_map_step_level(call.value == move_up ? +1 : -1);
        // A picked box goes when the level is stepped, so a later dig_box or fill_box cannot act
        // on it with another level shown.
        drop_map_box();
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
    // Read before the toggle, whose false can mean two things. If the mark was there before, it
    // was taken away; if it was not, there was no room to add it.
    const unsigned char before = cell_marks(walker_x, walker_y, walker_level);
    const bool set = toggle_mark(walker_x, walker_y, walker_level, kind);
    char text[64];
    if (!set && !(before & kind))
        snprintf(text, sizeof text, "No room for more marks");
    else
        snprintf(text, sizeof text, set ? "%s mark set here" : "%s mark taken away",
                 kind == mark_danger ? "Danger" : "Way");
    say(text);
    play_walk_sound(!set && !(before & kind) ? sound_failure : sound_mark);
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
    // Two name buffers, because the one snprintf below reads both names. Looking the keys up keeps
    // the message right after they are rebound.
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
    // With zoom_factor 3, zoom_up gives 4 and zoom_down 2, while F1 gives 1 whatever the zoom. The
    // steps are negative so that they cannot be taken for a zoom. No limit is applied here: a step
    // down from 1 hands switch_zoom 0.
    const int zoom = call.value == zoom_down ? zoom_factor - 1 : call.value == zoom_up ? zoom_factor + 1 : call.value;
    return switch_zoom(zoom, call.key);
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

act_outcome act_help(const action_call &)
{
    help_shown = !help_shown;
    return act_done;
}

act_outcome act_menu(const action_call &)
{
    if (menu_shown)
        close_menu();
    else
        open_menu();
    return act_done;
}

act_outcome act_menu_move(const action_call &call)
{
    menu_move(call.value);
    return act_done;
}

act_outcome act_menu_change(const action_call &call) { return menu_change(call.value, call.key); }
act_outcome act_menu_enter(const action_call &call) { return menu_enter(call.key); }
act_outcome act_menu_click(const action_call &call) { return menu_click(call.key); }

act_outcome act_quit(const action_call &)
{
    // WM_QUIT ends the program through the message queue, so the outcome is still act_done. When
    // the answer is false, nothing is posted and the walk goes on.
    if (quit_or_ask())
        PostQuitMessage(0);
    return act_done;
}

// Escape where something lies over the view: the topmost thing goes; on
// the map the list, then a box picked, then the map.
act_outcome act_close(const action_call &)
{
    // One press removes one thing, so the order of the tests is the order of the layers. The last
    // branch needs no test: the close row acts only on the map, the list, the help and the menu,
    // and the others are handled by then.
    if (help_shown)
        help_shown = false;
    else if (menu_shown)
        menu_back();
    else if (note_list_shown())
        close_note_list();
    else if (map_box_size() > 0)
        drop_map_box();
    else
        close_full_map();
    return act_done;
}

act_outcome act_map_zoom(const action_call &call)
{
    zoom_full_map(call.value);
    return act_done;
}

act_outcome act_centre(const action_call &)
{
    centre_full_map();
    return act_done;
}

act_outcome act_walk_shown(const action_call &)
{
    toggle_walk_shows_map();
    return act_done;
}

// A box of more than big_box_cells asks first: the same key again goes
// ahead.
act_outcome act_box(const action_call &call)
{
    const bool dig = call.value != 0;
    const long cells = map_box_size();
    char question[64], key[input_name_size];
    const int asker = action_named(dig ? "dig_box" : "fill_box");
    snprintf(question, sizeof question, "%s %ld cells? %s again goes ahead", dig ? "Dig" : "Fill", cells,
             first_key_name(asker, key));
    // The row index goes along to tell the dig's question from the fill's. A box of exactly
    // big_box_cells is changed without asking.
    if (go_ahead_or_ask(asker, cells > big_box_cells, question))
        change_map_box(dig);
    return act_done;
}

act_outcome act_line(const action_call &call)
{
    change_line_pointed_at(call.value != 0, call.now_ms);
    return act_done;
}

act_outcome act_notes(const action_call &)
{
    open_note_list();
    return act_done;
}

act_outcome act_list(const action_call &call)
{
    if (call.value == 0)
        show_chosen_note();
    else
        choose_listed_note(call.value);
    return act_done;
}

act_outcome act_picture(const action_call &)
{
    write_shown_level_picture();
    return act_done;
}

// The drag look is the frame's, which follows the held button.
act_outcome act_nothing(const action_call &) { return act_done; }

// The volume a step down or up, or mute and back; each change is heard at
// the level it leaves.
act_outcome act_sound(const action_call &call)
{
    char text[64], key[input_name_size];
    if (call.value == 0) {
        set_mix_muted(!mix_muted());
        if (mix_muted())
            snprintf(text, sizeof text, "Sound off: %s turns it on", first_key_name(action_named("mute"), key));
        else
            snprintf(text, sizeof text, "Sound on, volume %d", mix_volume());
    } else {
        // The message below reads the volume back from the mixer instead of repeating the sum, so
        // it shows what the mixer kept.
        set_mix_volume(mix_volume() + call.value);
        snprintf(text, sizeof text, mix_muted() ? "Volume %d, sound off" : "Volume %d", mix_volume());
    }
    say(text);
    play_walk_sound(sound_menu_move);
    return act_done;
}

// By kind, in the order of action_kind.
act_outcome (*const handlers[])(const action_call &) = {
    act_move, act_climb, act_toggle_map, act_flag, act_dig, act_undo, act_mark, act_note,
    act_slot, act_transfer, act_zoom, act_fullscreen, act_texture, act_quit, act_close, act_nothing,
    act_map_zoom, act_centre, act_walk_shown, act_box, act_line, act_notes, act_list, act_picture, act_sound,
    act_help, act_menu, act_menu_move, act_menu_change, act_menu_enter, act_menu_click,
};
// Catches a kind added without a handler, or the reverse, but not two entries in the wrong order:
// do_climb is 1, so act_climb must stay second.
static_assert(sizeof handlers / sizeof handlers[0] == action_kinds);

}  // namespace



// The action must be a valid row index, so a -1 from action_named must not get here. Only the kind
// comes from the row; the caller has to have put the row's value into call.value.
act_outcome act_on(int action, const action_call &call) { return handlers[walk_actions[action].kind](call); }
