// uda's entry point: start-up in a fixed order, then the frame loop.
#include "app/compose.h"
#include "app/frame_loop.h"
#include "app/progress.h"
#include "app/render_window.h"
#include "frame/frame_layers.h"
#include "world/map_files.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    load_start_textures();
    create_maps();
    map_progress_screen = show_progress;
    if (!open_at_zoom(zoom_factor)) {
        report_window_failure();
        return exit_window_lost;
    }
    create_frame_layers();
    paint_backdrop();
    ShowCursor(TRUE);

    const int exit_code = run_frame_loop();
    // A failed reopen has already released what it made.
    if (main_window)
        close_render_window();
    return exit_code;
}
