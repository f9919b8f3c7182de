#pragma once
// uda's key bindings, applied after every shown frame, and the settings
// they change.

extern float cube_extent;      // 1.0..2.5, Page Up / Page Down: half the cube's edge
extern float spin_x, spin_y;   // arrow keys, no limit: degrees added to the cube's angles each frame
extern int tuning_values[6];   // only tuning_values[bracket_tuning] ever changes
constexpr int bracket_tuning = 3;  // the value '[' and ']' step within 1..60; nothing reads it

// Applies every binding whose key is down, in the order of the table. A
// press that came and went since the last call counts as held for this
// one. False when a zoom switch could not reopen the window: the program
// must then end.
bool apply_key_bindings();
