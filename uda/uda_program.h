#pragma once
// uda as the shell runs it.
#include "shell/frame_loop.h"

// "UDA": its backdrop, its frame, its keys; Escape always quits.
extern const program_record uda_program;
