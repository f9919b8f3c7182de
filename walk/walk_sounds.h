#pragma once
// The walk's sounds: one WAVE file each in sounds/ in the run folder, made
// by tools/make_sounds at build time, played through the mixer from the
// cell each comes from.

enum walk_sound {
    sound_step,
    sound_turn,
    sound_bump,  // into rock or the map's edge
    sound_dig,
    sound_fill,
    sound_flag_set,
    sound_flag_take,
    sound_mark,
    sound_undo,
    sound_save,  // a save done
    sound_load,  // a load done
    sound_failure,
    sound_menu_move,
    sound_menu_choose,
    walk_sound_count
};

constexpr const char *sound_folder = ".\\sounds\\";
// The files' names without ".wav", in the order above.
constexpr const char *sound_names[walk_sound_count] = {
    "step", "turn", "bump", "dig", "fill", "flag_set", "flag_take", "mark", "undo", "save", "load", "failure",
    "menu_move", "menu_choose",
};

// Loads the sounds (each that does not load is named and stays silent) and
// opens the device (without one the walk is silent and says so once).
void start_walk_sounds();
// The ring kept full; after every frame, minimised too.
void keep_walk_sounds();

// Where a cell sounds from, -1 (left) to 1 (right), as the walker faces and
// looks: ahead, behind, above, below and its own cell from both ears alike.
float pan_of_cell(int x, int y, int level);
// A sound from a cell, or from the walker's own.
void play_walk_sound_at(walk_sound sound, int x, int y, int level);
void play_walk_sound(walk_sound sound);
