#pragma once
// uda_walk's start-up, its frame and its key bindings, as the shared frame
// loop runs them.
#include "app/frame_loop.h"

extern int chosen_map;  // 0..9, the digit keys: the map file F11 and F12 use

// Everything before the first frame, in order: textures, maps, the start
// cell, the window at zoom_factor, frame layers and backdrop. False when
// the window cannot be opened, which has then been reported.
bool walk_start_up();

// One walk frame: backdrop, the view through the colour key, HUD, minimap
// and crosshair, at the zoom. Always true.
bool compose_walk_frame();

// The presses since the last pass, in the order they were made, however
// short; a held movement key goes on moving. False when a zoom switch could
// not reopen the window.
bool apply_walk_keys();

extern const frame_loop_steps walk_loop_steps;
