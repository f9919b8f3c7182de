#pragma once
// The walk's actions in one table: each one's name (the settings file's),
// its default inputs, where it acts, its words in the bottom panel, its
// line on the help screen and what it does. The key handling, the bottom
// panel, the help screen, the menu's Keys page and the settings file read
// it; a new key is a row and, where it does something new, a handler.
#include "walk/key_names.h"

// Where the player is, and so which actions a press may stand for.
enum walk_place : unsigned char {
    place_view = 1,  // walking
    place_map = 2,   // the full map (Tab)
    place_help = 4,  // the help screen (H), over either
    place_menu = 8,  // the menu (F10) and its pages
    place_note = 16, // a note being typed: its keys type
    place_list = 32, // the list of notes over the full map: its letters find
};
constexpr unsigned char place_walk = place_view | place_map;
constexpr unsigned char place_anywhere = place_walk | place_help | place_menu | place_note | place_list;

enum action_flag : unsigned char {
    held_repeats = 1,    // held down, it acts again at an even pace (the moves)
    after_transfer = 2,  // pressed during a save or a load, it acts once after it
    fixed_inputs = 4,    // its inputs are the table's: neither the Keys page nor the file changes them
    first_kept = 8,      // its first default input cannot be taken away (Escape, F10)
};

// What acting did, for the key handling.
enum act_outcome {
    act_done,
    act_transferred,  // a save or a load held the loop: presses made meanwhile are dropped
    act_reopened,     // a zoom switch opened the window anew: the keyboard it lost was its own
    act_window_lost,  // a zoom switch could not open the window: the program ends
};

// What a row does: each kind has its handler (acts.h).
enum action_kind : unsigned char {
    do_move, do_climb, do_map, do_flag, do_dig, do_undo, do_mark, do_note,
    do_slot, do_transfer, do_zoom, do_fullscreen, do_texture, do_quit, do_close, do_nothing,
    do_map_zoom, do_centre, do_walk_shown, do_box, do_line, do_notes, do_list, do_picture, do_sound,
    do_help, do_menu, do_menu_move, do_menu_change, do_menu_enter, do_menu_click,
    action_kinds
};
// The values of the moves' rows, and of the zoom steps' (the zoom rows'
// values are zooms).
enum walk_move { move_forward, move_back, move_left, move_right, turn_left, turn_right, move_up, move_down };
constexpr int zoom_down = -1, zoom_up = -2;

struct action_call {
    int value;       // the row's
    double now_ms;
    bool glide;      // a held key's repeat
    unsigned press;  // the key_press number of the press, 0 for a repeat
    int key;         // its virtual-key code, 0 for a repeat
};

// Two keys, then two of a pad's controls.
constexpr int action_inputs = 4;
constexpr int keyboard_inputs = 2;

struct walk_action {
    const char *name;
    walk_input defaults[action_inputs];
    unsigned char places;  // walk_place bits
    unsigned char flags;   // action_flag bits
    // The bottom panel: line 1 is the title line, 2 to 4 the lines under
    // the view, top first; 0 keeps it off. The word follows the first key;
    // one that starts with '/' joins this row's key to the row before it
    // ("W/S step", "Del/Ins dig/fill"). map_hint, where given, is the word
    // on the full map ("" for none there).
    unsigned char hint_line;
    const char *hint;
    const char *map_hint;
    // The help screen's line; a row that begins a group of like rows (the
    // slots, the zooms) names how many it takes in, whose keys show
    // together ("0-9").
    const char *help;
    unsigned char group;
    int value;
    action_kind kind;
};

extern const walk_action walk_actions[];
extern const int walk_action_count;

// The row of that name, or -1.
int action_named(const char *name);
// The rows of a group that begins at `first`: 1 for a row of its own.
inline int group_size(int first) { return walk_actions[first].group > 1 ? walk_actions[first].group : 1; }
