#include "uda/uda_program.h"

#include "frame/frame_layers.h"
#include "uda/bindings.h"
#include "uda/compose.h"

const program_record uda_program = {
    .window_title = "UDA",
    .name = "uda",
    .prepare = nullptr,                // nothing between the maps and the window
    .paint_backdrop = paint_backdrop,  // the green noise, borders and title bar
    .compose = draw_frame,
    .bindings = apply_key_bindings,
    .draw_over_stage = nullptr,  // the stage's line alone
    .escape_quits = nullptr,     // always
    .close_quits = nullptr,      // always
    .fits_screen = false,        // centred on the screen at every zoom, whatever its size
    .takes_alt_keys = false,     // Alt's keys are the system's
};
