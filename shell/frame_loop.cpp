// The shell's start-up and frame loop, shared by both programs.
#include "shell/frame_loop.h"

#include <cstdio>

#include "frame/frame_layers.h"
#include "shell/frame_skeleton.h"
#include "shell/input_state.h"
#include "shell/progress.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "world/map_files.h"
#include "world/textures.h"
#include "world/voxel_map.h"

// The program that runs, from run_program (or run_frame_loop) on: its
// frame is the one under a map transfer's stage screens.
static const program_record *running_program;

// The loop's message record; lives for the whole loop.
static MSG msg;
static bool quit_taken = false;

// Escape presses already looked at, and whether the program kept the last
// one for itself (then holding Escape on does not quit either).
static unsigned escape_presses_seen;
static bool escape_kept;

static void show_program_stage(const map_stage &stage)
{
    show_stage_over(running_program->compose, stage, running_program->draw_over_stage);
}

void report_window_failure(const program_record &program)
{
    fprintf(stderr, "%s: cannot open the window: %s\n", program.name,
            render_window_error[0] ? render_window_error : "unknown reason");
}

// A press and its release can both be handled between two idle passes, so
// a press counts even when the key is up again by now.
static bool escape_ends_loop(const program_record &program)
{
    const bool pressed = pressed_since(VK_ESCAPE, &escape_presses_seen);
    if (pressed)
        escape_kept = program.escape_quits && !program.escape_quits();
    else if (!key_down[VK_ESCAPE])
        escape_kept = false;
    return (pressed || key_down[VK_ESCAPE]) && !escape_kept;
}

loop_pass_result frame_loop_pass(const program_record &program)
{
    running_program = &program;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit_taken = true;
            return pass_end_loop;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        return pass_go_on;
    }
    // Minimised, the last composed frame is shown again and every binding
    // still acts.
    if (window_active && !program.compose())
        return pass_end_loop;
    if (escape_ends_loop(program))
        return pass_end_loop;
    present_shown_frame();
    SwapBuffers(device_context);
    if (!program.bindings())
        return pass_window_lost;
    return pass_go_on;
}

int run_frame_loop(const program_record &program)
{
    running_program = &program;
    close_request_quits = program.close_quits;
    quit_taken = false;
    escape_presses_seen = key_presses[VK_ESCAPE];
    escape_kept = false;
    for (;;) {
        loop_pass_result result = frame_loop_pass(program);
        if (result == pass_window_lost) {
            report_window_failure(program);
            return exit_window_lost;
        }
        if (result == pass_end_loop)
            break;
    }
    // Escape, or a loop that never took a message, is a normal end too.
    return quit_taken ? (int)msg.wParam : 0;
}

int run_program(const program_record &program)
{
    running_program = &program;
    window_fits_screen = program.fits_screen;
    alt_keys_taken = program.takes_alt_keys;
    load_start_textures(program.name);
    create_maps();
    if (program.prepare)
        program.prepare();
    report_map_stages_to(show_program_stage);
    // A window that would not fit its screen opens at the biggest zoom that
    // does.
    if (window_fits_screen) {
        const zoom_fit fit = fit_zoom(zoom_factor);
        if (!fit.fits)
            zoom_factor = fit.biggest;
    }
    if (!open_at_zoom(program.window_title, zoom_factor)) {
        report_window_failure(program);
        free_maps();
        return exit_window_lost;
    }
    create_frame_layers();
    program.paint_backdrop();
    ShowCursor(TRUE);

    const int exit_code = run_frame_loop(program);
    // A failed reopen has already released what it made.
    if (main_window)
        close_render_window();
    // The maps and the spares a load made.
    free_maps();
    return exit_code;
}
