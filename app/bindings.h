#pragma once
// The key bindings that every idle pass of the frame loop applies, and the
// settings they change (declared in world/state.h).
#include "world/state.h"

// Applies every binding whose key is down, in the order of the table.
// False when a zoom switch could not reopen the window: the program must
// then end.
bool apply_key_bindings();

// A zoom switch: the window closed and opened again at 320 x 240 times the
// zoom, and the key that asked for it taken as up. False when the new window
// cannot be opened.
bool reopen_at_zoom(int zoom, int key);

// M: the window's top-left corner to the cursor, at the zoomed frame size.
void move_window_to_cursor();
