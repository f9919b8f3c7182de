#include "walk/walk_progress.h"

#include "shell/progress.h"
#include "walk/walk_loop.h"

void start_walk_progress() {}

void show_walk_progress(const char *stage)
{
    show_stage_over(compose_walk_frame, stage);
}
