#pragma once
// The screen that the map files show at each stage of a transfer.

// Composes an ordinary frame, writes the stage over it in yellow at
// (20, 100) and shows it.
void show_progress(const char *stage);
