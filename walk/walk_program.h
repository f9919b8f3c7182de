#pragma once
// uda_walk as the shell runs it.
#include "shell/frame_loop.h"

// "UDA WALK": the walker placed at the start cell before the window opens,
// its backdrop, frame, keys and stage screens, and Escape that hides the
// full map before it quits.
extern const program_record walk_program;
