#pragma once
// The walker going by itself to a cell picked on the full map: along the
// shortest known way, one ordinary move at a time at a held key's pace,
// until it is there, a move is blocked, or it is stopped.

// Finds the way from the walker to the cell and starts along it; false,
// with the reason on the message line and nothing moving, when there is
// none (the walker already there starts nothing and is true).
bool start_way_walk(int x, int y, int level);
bool way_walk_going();
// Stops where the walker is: the move under way ends as it would.
void stop_way_walk();
// Each frame: the next move once the last has been shown. True when the
// walker made one.
bool go_on_way_walk(double now_ms);
// Moves still to make.
int way_walk_moves_left();
