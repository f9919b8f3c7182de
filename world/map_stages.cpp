#include "world/map_stages.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

DWORD stage_pause_ms = 1000;
bool early_refusal_screens = true;
void (*stage_screen)(const map_stage &stage);

// A failure's reason stays on its screen this long.
constexpr DWORD failure_pause_ms = 1000;

// The stage the transfer under way has begun: 0 before the first.
int stage_number;

char reason_text[64];

}  // namespace

void pace_map_transfers(DWORD pause_ms, bool refusal_screen)
{
    stage_pause_ms = pause_ms;
    early_refusal_screens = refusal_screen;
}

void report_map_stages_to(void (*screen)(const map_stage &stage)) { stage_screen = screen; }

void begin_stages() { stage_number = 0; }

void show_stage(const char *text)
{
    ++stage_number;
    if (stage_screen)
        stage_screen(map_stage{text, stage_number, false});
}

// At the disk's pace no call at all: even Sleep(0) gives the processor
// away, and a busy system is slow to hand it back, at each of 17 stages.
void pause_after_stage()
{
    if (stage_pause_ms > 0)
        Sleep(stage_pause_ms);
}

map_result give_up(const char *reason)
{
    const map_result result = {stage_number == 0 ? map_refused : map_failed, reason, false, ""};
    if (stage_number == 0 && !early_refusal_screens)
        return result;
    if (stage_screen)
        stage_screen(map_stage{reason, stage_number, true});
    Sleep(failure_pause_ms);
    return result;
}

const char *save_reason(const char *what, bool had_old)
{
    snprintf(reason_text, sizeof reason_text, "%s, %s", what, had_old ? "old map kept" : "none saved");
    return reason_text;
}
