/*
 * Readies process-wide program state once, opens a window for each run that asks, and turns a
 * frame total into a rate.
 */
#include "support/bench_window.h"

#include <cstdio>

#include "shell/render_window.h"
#include "frame/frame_layers.h"
#include "shell/input_state.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

void start_program_state()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    load_start_textures("uda");
    create_maps();
}

bool open_window_at(int zoom)
{
    // Set before the open and not put back here if that fails.
    zoom_factor = zoom;
    if (!open_at_zoom("UDA", zoom)) {
        std::fprintf(stderr, "cannot open the window: %s\n", render_window_error);
        return false;
    }
    create_frame_layers();
    return true;
}

void set_fps(benchmark::State &state, double frames)
{
    // Pass a total, not a rate: 120 frames over 2 s show as 60, by CPU time unless UseRealTime is
    // set.
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
