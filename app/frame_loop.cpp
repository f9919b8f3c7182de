// The frame loop, shared by both programs.
#include "app/frame_loop.h"

#include <cstdio>

#include "app/bindings.h"
#include "app/compose.h"
#include "app/input_state.h"
#include "app/render_window.h"
#include "frame/frame_layers.h"
#include "world/state.h"

static const frame_loop_steps uda_steps = {draw_frame, apply_key_bindings, nullptr};

// The loop's message record; lives for the whole loop.
static MSG msg;
static bool quit_taken = false;

void report_window_failure()
{
    fprintf(stderr, "%s: cannot open the window: %s\n", program_name,
            render_window_error[0] ? render_window_error : "unknown reason");
}

loop_pass_result frame_loop_pass(const frame_loop_steps &steps)
{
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
    if (window_active && !steps.compose())
        return pass_end_loop;
    if (key_down[VK_ESCAPE] && (!steps.escape_quits || steps.escape_quits()))
        return pass_end_loop;
    present_frame();
    SwapBuffers(device_context);
    if (!steps.bindings())
        return pass_window_lost;
    return pass_go_on;
}

loop_pass_result frame_loop_pass()
{
    return frame_loop_pass(uda_steps);
}

int run_frame_loop(const frame_loop_steps &steps)
{
    quit_taken = false;
    for (;;) {
        loop_pass_result result = frame_loop_pass(steps);
        if (result == pass_window_lost) {
            report_window_failure();
            return exit_window_lost;
        }
        if (result == pass_end_loop)
            break;
    }
    // Escape, or a loop that never took a message, is a normal end too.
    return quit_taken ? (int)msg.wParam : 0;
}

int run_frame_loop()
{
    return run_frame_loop(uda_steps);
}
