#include "walk/walk_program.h"

#include <cstdlib>

#include "shell/input_state.h"
#include "shell/pad.h"
#include "walk/seen_file.h"
#include "walk/settings.h"
#include "walk/walk_frame.h"
#include "walk/walk_hud.h"
#include "walk/walk_keys.h"
#include "walk/walk_progress.h"
#include "walk/walk_sounds.h"
#include "walk/walker.h"
#include "world/map_files.h"

// What the walker explored goes with each map it saves and loads. The walk's
// transfers go at the disk's pace, each stage shown on the bar as it passes,
// and a refusal found before the first stage is said on the message line
// alone.
static void prepare_walk()
{
    read_settings();  // before the window opens at the zoom it gives
    place_walker_at_start();
    keep_beside_maps(&seen_companion);
    pace_map_transfers(0, false);
    start_walk_sounds();
    // None is found: the keyboard alone. A pad left rumbling stops at the end.
    if (open_pads())
        atexit(close_pads);
}

// The pads' controls come as keys, and the sound device is kept playing,
// before the keys act; minimised too.
static bool walk_bindings()
{
    keep_walk_sounds();
    stop_rumble_when_due();
    read_pad_keys(press_pad_key);
    const bool kept = apply_walk_keys();
    keep_walk_sounds();
    return kept;
}

const program_record walk_program = {
    .window_title = "UDA WALK",
    .name = "uda_walk",
    .prepare = prepare_walk,
    .paint_backdrop = paint_walk_backdrop,  // the panels and the fog colour
    .compose = compose_walk_frame,
    .bindings = walk_bindings,
    .draw_over_stage = draw_walk_stage,  // the stage's bar
    .escape_quits = walk_escape_quits,  // never: the table's quit and close take Escape
    .close_quits = walk_close_quits,    // not unasked with changes
    .fits_screen = true,                // inside the work area, at zooms that fit it
    .takes_alt_keys = true,             // the system keys too: Alt+Enter, F10
};
