#pragma once
// The screen that the map files show at each stage of a transfer.

// Composes a frame with `compose`, writes the stage over it in yellow at
// (20, 100) and shows it.
void show_stage_over(bool (*compose)(), const char *stage);
