// uda_walk's entry point: start-up, then the shared frame loop with the
// walk frame and its keys.
#include "app/frame_loop.h"
#include "app/render_window.h"
#include "walk/walk_loop.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (!walk_start_up())
        return exit_window_lost;
    const int exit_code = run_frame_loop(walk_loop_steps);
    // A failed reopen has already released what it made.
    if (main_window)
        close_render_window();
    return exit_code;
}
