#include "walk/walk_progress.h"

#include <cstdio>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "shell/render_window.h"
#include "text/text_draw.h"
#include "walk/walk_loop.h"
#include "world/map_files.h"

static int stages_done = 0;

static void fill(int x0, int y0, int x1, int y1, const unsigned char rgb[3])
{
    fill_box(x0, y0, x1, y1, rgb[0], rgb[1], rgb[2]);
}

void start_walk_progress()
{
    stages_done = 0;
}

void show_walk_progress(const char *stage)
{
    // The map files hand the reason of a failure over as the last stage,
    // once they have set it as map_file_reason.
    const bool failed = stage == map_file_reason;
    if (!failed && stages_done < transfer_stages)
        ++stages_done;

    compose_walk_frame();
    snprintf(text_line, sizeof text_line, "%s", stage);
    draw_text_c(20, 100, 255, 255, 0);

    fill(progress_bar_left - 1, progress_bar_bottom - 1, progress_bar_right + 1, progress_bar_top + 1,
         progress_bar_edge);
    fill(progress_bar_left, progress_bar_bottom, progress_bar_right, progress_bar_top, progress_bar_empty);
    const int width = progress_bar_right - progress_bar_left + 1;
    const int done = width * stages_done / transfer_stages;
    if (done > 0)
        fill(progress_bar_left, progress_bar_bottom, progress_bar_left + done - 1, progress_bar_top,
             failed ? progress_bar_failed : progress_bar_done);
    snprintf(text_line, sizeof text_line, "STAGE %d OF %d", stages_done, transfer_stages);
    draw_text_a(progress_bar_left, progress_bar_bottom - 5, 255, 255, 255);

    present_frame();
    SwapBuffers(device_context);
}
