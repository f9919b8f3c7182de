// uda as the shell runs it.
#include "frame/frame_layers.h"
#include "shell/frame_loop.h"
#include "uda/bindings.h"
#include "uda/compose.h"

const program_record uda_program = {
    "UDA",               // window_title
    "uda",               // name
    nullptr,             // prepare: nothing between the maps and the window
    paint_backdrop,      // the green noise, borders and title bar
    draw_frame,          // compose
    apply_key_bindings,  // bindings
    nullptr,             // progress_screen: the stage over draw_frame's frame
    nullptr,             // escape_quits: always
};
