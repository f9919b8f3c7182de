#pragma once
// The walk's sounds: one WAVE file each in sounds/ in the run folder, made
// by tools/make_sounds at build time.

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
