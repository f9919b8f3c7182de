#pragma once
// uda_walk's screen for each stage of a map transfer: the stage over a
// fresh walk frame, with a bar that shows how many of the transfer's
// stages are done.

// Called before a save or a load: the bar starts empty.
void start_walk_progress();
// One stage (or the reason a transfer failed), as map_progress_screen.
void show_walk_progress(const char *stage);
