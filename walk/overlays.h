#pragma once
// What lies over the view, and so where the player is: which actions a
// press may stand for, and which keys the bottom panel names.

// A walk_place (actions.h).
unsigned char current_place();
