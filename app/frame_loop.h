#pragma once
// The frame loop: one window message a pass, or, with the queue empty, one
// composed and shown frame and the key bindings.
#include "platform/platform.h"

// What one pass of the frame loop leads to.
enum loop_pass_result {
    pass_go_on,        // run another pass
    pass_end_loop,     // quit message, Escape, or the frame composition gave up
    pass_window_lost,  // a zoom switch could not reopen the window
};

// What a program's idle pass composes and which bindings it applies; uda's
// own are draw_frame and apply_key_bindings.
struct frame_loop_steps {
    bool (*compose)();   // false ends the loop
    bool (*bindings)();  // false: the window was lost
    // Asked when Escape is down, before the loop ends on it: false keeps
    // the loop going (the program used the key). Null: Escape always quits.
    bool (*escape_quits)();
};

// One pass: hand one waiting message to the window procedure, or, with the
// queue empty, compose (unless minimised), check Escape, present, swap and
// apply the bindings.
loop_pass_result frame_loop_pass(const frame_loop_steps &steps);
loop_pass_result frame_loop_pass();  // uda's steps

// Passes until the loop ends. The exit code: the quit message's code when
// that ended the loop, 0 for any other normal end, 1 when the window was lost
// (then reported on standard error).
int run_frame_loop(const frame_loop_steps &steps);
int run_frame_loop();  // uda's steps

// The exit code when the window cannot be opened, at start-up or on a zoom
// switch.
constexpr int exit_window_lost = 1;

// "<program>: cannot open the window: <render_window_error>" on standard error.
void report_window_failure();
