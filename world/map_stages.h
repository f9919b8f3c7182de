#pragma once
// A transfer's stages as it passes them: the pause after each, the screen
// each is shown on, a failure's screen, and the one shape of a reason.
#include "world/map_files.h"

// Before the first stage of a transfer.
void begin_stages();
// The next stage begins: its screen.
void show_stage(const char *text);
// After a stage: the pause the pace asks for.
void pause_after_stage();

// A failure: refused when no stage had begun (on a screen only at uda's
// pace), failed part-way otherwise (always on a screen), each screen
// standing for a second.
map_result give_up(const char *reason);

// The reason of a save that failed, with what became of the map already
// there: "<what>, old map kept" or "<what>, none saved".
const char *save_reason(const char *what, bool had_old);
