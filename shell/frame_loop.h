#pragma once
// The shell that both programs run on: start-up in a fixed order, then the
// frame loop, which takes one window message a pass or, with the queue
// empty, composes and shows one frame and applies the program's keys. The
// shell knows no program: each hands it one record.
#include "platform/platform.h"

struct map_stage;

struct program_record {
    const char *window_title;  // the window's text, e.g. "UDA"
    const char *name;          // begins its lines on standard error, e.g. "uda"
    // After the maps are carved and before the window opens; may be null.
    void (*prepare)();
    // Paints background_layer, once, after the frame layers are made.
    void (*paint_backdrop)();
    // One frame into frame_layer (compose_frame is the skeleton); false
    // ends the loop.
    bool (*compose)();
    // After each shown frame; false when a zoom switch lost the window.
    bool (*bindings)();
    // Over each stage screen of a map transfer (the program's frame with the
    // stage's line); null: the line alone.
    void (*draw_over_stage)(const map_stage &stage);
    // Asked on an Escape press; null: Escape always quits.
    bool (*escape_quits)();
    // Asked on a close request (the window manager's, Alt+F4); null: it
    // always quits.
    bool (*close_quits)();
    // The window stays on its screen: it opens centred in its monitor's
    // work area, and the program takes only zooms that fit there
    // (shell/screen.h). False: centred on the screen whatever its size.
    bool fits_screen;
    // F10 and keys pressed with Alt come in the queue of presses too
    // (input_state.h).
    bool takes_alt_keys;
};

// What one pass of the frame loop leads to.
enum loop_pass_result {
    pass_go_on,        // run another pass
    pass_end_loop,     // quit message, Escape, or the frame composition gave up
    pass_window_lost,  // a zoom switch could not reopen the window
};

// The whole of WinMain for a program: the image table and textures, the
// maps, the program's preparation, the window at zoom_factor, the frame
// layers and the program's backdrop, the cursor shown, then the loop until
// it ends, and the window closed. Returns the exit code.
int run_program(const program_record &program);

// One pass: hand one waiting message to the window procedure, or, with the
// queue empty, compose (unless minimised), check Escape, present, swap and
// apply the bindings.
loop_pass_result frame_loop_pass(const program_record &program);

// Passes until the loop ends. The exit code: the quit message's code when
// that ended the loop, 0 for any other normal end, 1 when the window was lost
// (then reported on standard error).
int run_frame_loop(const program_record &program);

// The exit code when the window cannot be opened, at start-up or on a zoom
// switch.
constexpr int exit_window_lost = 1;

// "<program>: cannot open the window: <render_window_error>" on standard error.
void report_window_failure(const program_record &program);
