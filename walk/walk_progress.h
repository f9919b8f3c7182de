#pragma once
// uda_walk's screen for each stage of a map transfer: the stage over a
// fresh walk frame, with a bar that shows how many of the transfer's
// stages are done.

// A save or a load shows this many stages (sixteen chunks and the last).
constexpr int transfer_stages = 17;

// The bar under the stage line, in frame pixels (rows up from the bottom).
constexpr int progress_bar_left = 20, progress_bar_right = 299, progress_bar_bottom = 74, progress_bar_top = 82;
constexpr unsigned char progress_bar_edge[3] = {200, 200, 210};
constexpr unsigned char progress_bar_empty[3] = {30, 30, 40};
constexpr unsigned char progress_bar_done[3] = {80, 200, 90};
constexpr unsigned char progress_bar_failed[3] = {220, 60, 50};

// Called before a save or a load: the bar starts empty.
void start_walk_progress();
// One stage (or the reason a transfer failed, which leaves the bar where
// it got to, in red), as map_progress_screen.
void show_walk_progress(const char *stage);
