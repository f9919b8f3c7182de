#pragma once
// uda_walk's frame and its keys, and the record the shell runs it by.
#include "shell/frame_loop.h"

extern int chosen_map;  // 0..9, the digit keys: the map file F11 and F12 use

// One walk frame: backdrop, the view through the colour key, HUD, minimap
// and crosshair, at the zoom. Always true.
bool compose_walk_frame();

// The presses since the last pass, in the order they were made, however
// short; a held movement key goes on moving. False when a zoom switch could
// not reopen the window.
bool apply_walk_keys();

// uda_walk as the shell runs it: "UDA WALK", the walker placed at the start
// cell before the window opens, its backdrop, frame, keys and progress
// screen.
extern const program_record walk_program;
