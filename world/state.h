#pragma once
// The state that world/ keeps and the layers above it share: what the cell
// renderer reads. Everything a program or the shell chooses is defined in
// its own folder (zoom and window state in shell/, the cube's settings in
// uda/, the walker in walk/); world/ can neither see nor link them, and
// scripts/check_layers fails on a symbol that a folder takes from above.

// Which of the five textures the cube and the cell walls show (F5-F9 in
// both programs); defined in world/textures.cpp, set with choose_texture.
extern int texture_choice;  // 0..4
void choose_texture(int slot);  // a slot outside 0..4 changes nothing

// Frames composed so far: the flag cube turns by it, one degree a frame.
// The shell's frame skeleton counts each composed frame with
// count_composed_frame; both live in world/cell_render.cpp.
extern int frame_count;
void count_composed_frame();
