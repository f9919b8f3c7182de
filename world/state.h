#pragma once
// The settings that several parts of the program share. Each is defined by
// the part that owns it, named beside it here; every other part reaches it
// through this header. It sits at the bottom of the program so that every
// layer may include it, but a part may only use what is defined at or
// below its own layer: the libraries' link keeps that honest.

// Key bindings (app/bindings.cpp).
extern int zoom_factor;        // 1..4, F1-F4: the window is 320 x 240 times this
extern float cube_extent;      // 1.0..2.5, Page Up / Page Down: half the cube's edge
extern float spin_x, spin_y;   // arrow keys, no limit: degrees added to the cube's angles each frame
extern int tuning_values[6];   // only tuning_values[bracket_tuning] ever changes
constexpr int bracket_tuning = 3;  // the value '[' and ']' step within 1..60; nothing reads it

// Texture images (world/textures.cpp): F5-F9 choose which of the five the
// cube and the cell walls show.
extern int texture_choice;     // 0..4

// Cell rendering (world/cell_render.cpp): composed frames so far; the flag
// cube turns one degree a frame.
extern int frame_count;

// The program's name, "uda" or "uda_walk", that begins its lines on
// standard error (world/textures.cpp, which writes the first of them).
extern const char *program_name;

// Window procedure (app/input_state.cpp).
extern unsigned char window_active;  // 1 while the window is not minimised
