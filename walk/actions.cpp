// The table of the walk's actions.
#include "walk/actions.h"

#include <cstring>

#include "walk/marks.h"

namespace {

// Builds the constant table that ties each action's name and default inputs to the places where it
// acts, its panel and help words, and the kind and value that say what it does. The small helpers
// here make the inputs of the rows, so that a row reads as a list of keys. A kind picks the
// handler in acts.cpp, and the value tells apart the rows that share one: dig and fill are both
// do_dig, with 1 and 0. An action is passed around as its row index, which action_named finds from
// the name.
constexpr walk_input key(int code, unsigned char modifiers = 0) { return key_input(code, modifiers); }
// A key that counts with Ctrl held. The modifier is part of the input, which lets one key stand in
// two rows: plain VK_OEM_PLUS is map_zoom_in, a step on the full map, while ctrl(VK_OEM_PLUS) is
// zoom_in, a step of the window's zoom that acts anywhere.
constexpr walk_input ctrl(int code) { return key_input(code, press_ctrl); }
// A key that counts with Alt held. Only fullscreen uses it, on Return. That key without Alt
// already shows the chosen note in the list and takes an entry in the menu, and fullscreen acts in
// those places too, so the modifier is what tells the presses apart.
constexpr walk_input alt(int code) { return key_input(code, press_alt); }
// Holds an empty place in a row's defaults. The position of an input has a meaning: the first two
// are keyboard keys and the last two a pad's controls. The map row is Tab, none, VK_GAMEPAD_VIEW;
// without the none, the pad's button would slide to index 1 and stand as a second key. Rows with
// no pad control stop after the second input, and the language value-initialises the remaining
// places.
constexpr walk_input none = no_input;

}  // namespace

// In the order the help screen lists them; a press that two rows would take
// where the player is goes to the first.
const walk_action walk_actions[] = {
    {"forward", {key('W'), key(VK_UP), key(VK_GAMEPAD_DPAD_UP), key(VK_GAMEPAD_LEFT_THUMBSTICK_UP)}, place_walk, held_repeats, 2, "step", "pan", "Step forward; map: pan", 0, move_forward, do_move},
    {"back", {key('S'), key(VK_DOWN), key(VK_GAMEPAD_DPAD_DOWN), key(VK_GAMEPAD_LEFT_THUMBSTICK_DOWN)}, place_walk, held_repeats, 2, "/", "/", "Step back; map: pan", 0, move_back, do_move},
    {"left", {key('A'), none, key(VK_GAMEPAD_DPAD_LEFT), key(VK_GAMEPAD_LEFT_THUMBSTICK_LEFT)}, place_walk, held_repeats, 2, "strafe", "/", "Step to the left; map: pan", 0, move_left, do_move},
    {"right", {key('D'), none, key(VK_GAMEPAD_DPAD_RIGHT), key(VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT)}, place_walk, held_repeats, 2, "/", "/", "Step to the right; map: pan", 0, move_right, do_move},
    {"turn_left", {key('Q'), key(VK_LEFT), key(VK_GAMEPAD_LEFT_SHOULDER)}, place_walk, held_repeats, 2, "turn", "", "Turn left; map: pan", 0, turn_left, do_move},
    {"turn_right", {key('E'), key(VK_RIGHT), key(VK_GAMEPAD_RIGHT_SHOULDER)}, place_walk, held_repeats, 2, "/", "", "Turn right; map: pan", 0, turn_right, do_move},
    {"up", {key(VK_PRIOR), none, key(VK_GAMEPAD_RIGHT_TRIGGER)}, place_walk, held_repeats, 3, "climb", "level", "Up a level; map: above", 0, move_up, do_climb},
    {"down", {key(VK_NEXT), none, key(VK_GAMEPAD_LEFT_TRIGGER)}, place_walk, held_repeats, 3, "/", "/", "Down a level; map: below", 0, move_down, do_climb},
    {"look", {key(VK_LBUTTON), none}, place_view, fixed_inputs, 0, nullptr, nullptr, "Held, drag: look around", 0, 0, do_nothing},
    {"map", {key(VK_TAB), none, key(VK_GAMEPAD_VIEW)}, place_walk, 0, 2, "map", "back", "Full map: show, hide", 0, 0, do_map},
    {"flag", {key(VK_SPACE), none, key(VK_GAMEPAD_A)}, place_view, 0, 3, "flag", nullptr, "Flag the cell in view", 0, 0, do_flag},
    {"dig", {key(VK_DELETE), none, key(VK_GAMEPAD_X)}, place_view, 0, 4, "dig", nullptr, "Dig out the cell in view", 0, 1, do_dig},
    {"fill", {key(VK_INSERT), none, key(VK_GAMEPAD_Y)}, place_view, 0, 4, "/fill", nullptr, "Fill it with rock", 0, 0, do_dig},
    {"dig_line", {key(VK_DELETE, press_shift), none}, place_view, 0, 0, nullptr, nullptr, "Dig a line, up to 16", 0, 1, do_line},
    {"fill_line", {key(VK_INSERT, press_shift), none}, place_view, 0, 0, nullptr, nullptr, "Fill a line, up to 16", 0, 0, do_line},
    {"dig_box", {key(VK_DELETE), none}, place_map, 0, 4, nullptr, "box", "Map: dig the box", 0, 1, do_box},
    {"fill_box", {key(VK_INSERT), none}, place_map, 0, 4, nullptr, "/", "Map: fill the box", 0, 0, do_box},
    {"map_zoom_in", {key(VK_OEM_PLUS), none}, place_map, 0, 3, nullptr, "zoom", "Map: nearer", 0, +1, do_map_zoom},
    {"map_zoom_out", {key(VK_OEM_MINUS), none}, place_map, 0, 3, nullptr, "/", "Map: wider", 0, -1, do_map_zoom},
    {"centre", {key('C'), none}, place_map, 0, 3, nullptr, "you", "Map: you in the middle", 0, 0, do_centre},
    {"walk_shown", {key('V'), none}, place_map, 0, 0, nullptr, nullptr, "Map: walks on map or view", 0, 0, do_walk_shown},
    {"notes", {key('L'), none}, place_map, 0, 4, nullptr, "notes", "Map: the list of notes", 0, 0, do_notes},
    {"picture", {key('P'), none}, place_map, 0, 4, nullptr, "png", "Map: level as a PNG", 0, 0, do_picture},
    {"list_up", {key(VK_UP), none}, place_list, fixed_inputs, 0, nullptr, nullptr, "Notes: the one above", 0, -1, do_list},
    {"list_down", {key(VK_DOWN), none}, place_list, fixed_inputs, 0, nullptr, nullptr, "Notes: the one below", 0, +1, do_list},
    {"list_show", {key(VK_RETURN), none}, place_list, fixed_inputs, 0, nullptr, nullptr, "Notes: show the chosen", 0, 0, do_list},
    {"undo", {key(VK_BACK), ctrl('Z'), key(VK_GAMEPAD_B)}, place_walk, 0, 3, "undo", nullptr, "Undo a dig, fill, flag", 0, 1, do_undo},
    {"redo", {ctrl('Y'), none}, place_walk, 0, 0, nullptr, nullptr, "Redo what was undone", 0, 0, do_undo},
    {"danger", {key('X'), none}, place_walk, 0, 0, nullptr, nullptr, "Danger mark: your cell", 0, mark_danger, do_mark},
    {"way", {key('R'), none}, place_walk, 0, 0, nullptr, nullptr, "Way mark: your cell", 0, mark_way, do_mark},
    {"note", {key('N'), none}, place_map, 0, 3, nullptr, "note", "Map: note on your cell", 0, 0, do_note},
    {"save", {key(VK_F11), none}, place_walk, 0, 4, "save", nullptr, "Save to the map slot", 0, 1, do_transfer},
    {"load", {key(VK_F12), none}, place_walk, 0, 4, "/load", nullptr, "Load from the map slot", 0, 0, do_transfer},
    {"slot_0", {key('0'), none}, place_walk, 0, 0, nullptr, nullptr, "Choose the map slot", 10, 0, do_slot},
    {"slot_1", {key('1'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 1, do_slot},
    {"slot_2", {key('2'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 2, do_slot},
    {"slot_3", {key('3'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 3, do_slot},
    {"slot_4", {key('4'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 4, do_slot},
    {"slot_5", {key('5'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 5, do_slot},
    {"slot_6", {key('6'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 6, do_slot},
    {"slot_7", {key('7'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 7, do_slot},
    {"slot_8", {key('8'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 8, do_slot},
    {"slot_9", {key('9'), none}, place_walk, 0, 0, nullptr, nullptr, nullptr, 0, 9, do_slot},
    {"zoom_1", {key(VK_F1), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Zoom 1 to 4", 4, 1, do_zoom},
    {"zoom_2", {key(VK_F2), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 2, do_zoom},
    {"zoom_3", {key(VK_F3), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 3, do_zoom},
    {"zoom_4", {key(VK_F4), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 4, do_zoom},
    {"zoom_in", {ctrl(VK_OEM_PLUS), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Zoom in, past 4 if it fits", 0, zoom_up, do_zoom},
    {"zoom_out", {ctrl(VK_OEM_MINUS), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Zoom out", 0, zoom_down, do_zoom},
    {"fullscreen", {alt(VK_RETURN), none}, place_anywhere, 0, 0, nullptr, nullptr, "Fullscreen, and back", 0, 0, do_fullscreen},
    {"texture_1", {key(VK_F5), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, "Wall texture", 5, 0, do_texture},
    {"texture_2", {key(VK_F6), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 1, do_texture},
    {"texture_3", {key(VK_F7), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 2, do_texture},
    {"texture_4", {key(VK_F8), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 3, do_texture},
    {"texture_5", {key(VK_F9), none}, place_anywhere, after_transfer, 0, nullptr, nullptr, nullptr, 0, 4, do_texture},
    {"volume_down", {key(VK_OEM_4), none}, place_walk, 0, 0, nullptr, nullptr, "Sound quieter", 0, -1, do_sound},
    {"volume_up", {key(VK_OEM_6), none}, place_walk, 0, 0, nullptr, nullptr, "Sound louder", 0, +1, do_sound},
    {"mute", {key('M'), none}, place_walk, 0, 0, nullptr, nullptr, "Sound off, and on", 0, 0, do_sound},
    {"help", {key('H'), none}, place_walk | place_help, 0, 1, "help", nullptr, "Help: these keys", 0, 0, do_help},
    {"menu", {key(VK_F10), none, key(VK_GAMEPAD_MENU)}, place_walk | place_list | place_help | place_menu, first_kept, 1, "menu", nullptr, "Menu: open, close", 0, 0, do_menu},
    // The menu's own keys, which no one rebinds.
    {"menu_up", {key(VK_UP), key('W')}, place_menu, fixed_inputs, 2, "choose", nullptr, nullptr, 0, -1, do_menu_move},
    {"menu_down", {key(VK_DOWN), key('S')}, place_menu, fixed_inputs, 2, "/", nullptr, nullptr, 0, +1, do_menu_move},
    {"menu_less", {key(VK_LEFT), key('A')}, place_menu, fixed_inputs, 2, "change", nullptr, nullptr, 0, -1, do_menu_change},
    {"menu_more", {key(VK_RIGHT), key('D')}, place_menu, fixed_inputs, 2, "/", nullptr, nullptr, 0, +1, do_menu_change},
    {"menu_enter", {key(VK_RETURN), key(VK_SPACE)}, place_menu, fixed_inputs, 3, "take", nullptr, nullptr, 0, 0, do_menu_enter},
    {"menu_click", {key(VK_LBUTTON), none}, place_menu, fixed_inputs, 0, nullptr, nullptr, nullptr, 0, 0, do_menu_click},
    {"quit", {key(VK_ESCAPE), none}, place_view, first_kept | after_transfer, 1, "quit", nullptr, "Quit; asks if unsaved", 0, 0, do_quit},
    {"close", {key(VK_ESCAPE), none}, place_map | place_list | place_help | place_menu, fixed_inputs, 1, "back", "back", "Back out of a screen", 0, 0, do_close},
};
// Counted from the table itself, so a new row needs no change here. The header declares the array
// without a bound, which means other files cannot take its sizeof and must use this count to end
// their loops. A new row must not split a group, however: slot_0 has group 10 and takes in the ten
// rows from itself to slot_9, so a row put between them would push slot_9 out and be counted in
// its place.
const int walk_action_count = sizeof walk_actions / sizeof walk_actions[0];

// Walks the table from the top and gives the index of the first row whose name matches whole and
// in the same case: "note" does not find "notes". The handlers in acts.cpp look up names such as
// "save", "mute" and "dig_box" as literals, so renaming a row means changing those strings too.
// The name must be a NUL-terminated string, as strcmp reads it directly.
int action_named(const char *name)
{
    // The index found depends on the order of the rows: "forward" is 0 and "map" is 9 as the table
    // stands. A row inserted above shifts the ones below it, so an index should not be written
    // down as a number; the name is what stays the same.
    for (int a = 0; a < walk_action_count; ++a)
        if (std::strcmp(walk_actions[a].name, name) == 0)
            return a;
    // Not found is -1 because 0 is a real row, "forward". Callers have to test for a negative
    // result, not for zero, before they index walk_actions with it.
    return -1;
}
