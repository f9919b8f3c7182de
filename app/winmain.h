#pragma once
// Start-up, the frame loop and the key bindings.
#include "platform/platform.h"

extern int zoom_factor;          // 1..4, F1-F4
extern int texture_choice;       // 0..4, F5-F9
extern float cube_extent;        // 1.0..2.5, Page Up / Page Down
extern float spin_x, spin_y;     // arrow keys, no limit
extern int tuning_values[6];     // '[' and ']' step element 3 within 1..60

// One idle pass's bindings, in table order. False when a zoom switch could
// not reopen the window: the program must then end.
bool apply_key_bindings();

// Binding 1: the window's top-left corner to the cursor.
void move_window_to_cursor();

// What one pass of the frame loop leads to.
enum loop_pass_result {
    pass_go_on,        // run another pass
    pass_end_loop,     // quit message, Escape, or the frame composition gave up
    pass_window_lost,  // a zoom switch could not reopen the window
};

// One pass: hand one waiting message to the window procedure, or, with the
// queue empty, compose (unless minimised), check Escape, present, swap and
// apply the bindings.
loop_pass_result frame_loop_pass();

// Passes until the loop ends. The exit code: the quit message's code when
// that ended the loop, 0 for any other normal end, 1 when the window was lost
// (then reported on standard error).
int run_frame_loop();

// "uda: cannot open the window: <render_window_error>" on standard error.
void report_window_failure();
