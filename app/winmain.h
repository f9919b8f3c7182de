#pragma once
// Start-up, the frame loop and the key bindings.
#include "platform/platform.h"

extern int zoom_factor;          // 1..4, F1-F4
extern int texture_choice;       // 0..4, F5-F9
extern float cube_extent;        // 1.0..2.5, Page Up / Page Down
extern float spin_x, spin_y;     // arrow keys, no limit
extern int tuning_values[6];     // '[' and ']' step element 3 within 1..60

// One idle pass's bindings, in table order. False when a zoom switch could
// not reopen the window: the program must then end.
bool apply_key_bindings();

// Binding 1: the window's top-left corner to the cursor.
void move_window_to_cursor();
