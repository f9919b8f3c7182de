/*
 * Paints a map transfer's progress bar in layers, back to front, then the stage count beneath it.
 */
#include "walk/walk_progress.h"

#include <cstdio>

#include "frame/lines.h"
#include "text/text_draw.h"

static void fill(int x0, int y0, int x1, int y1, const unsigned char rgb[3])
{
    fill_box(x0, y0, x1, y1, rgb[0], rgb[1], rgb[2]);
}

void draw_walk_stage(const map_stage &stage)
{
    // One pixel larger all round, so the next fill leaves a rim.
    fill(progress_bar_left - 1, progress_bar_bottom - 1, progress_bar_right + 1, progress_bar_top + 1,
         progress_bar_edge);
    fill(progress_bar_left, progress_bar_bottom, progress_bar_right, progress_bar_top, progress_bar_empty);
    const int width = progress_bar_right - progress_bar_left + 1;
    // Multiplying first keeps the fraction that integer division would drop; the last stage gives
    // all 280 columns.
    const int done = width * stage.number / map_transfer_stages;
    if (done > 0)
        fill(progress_bar_left, progress_bar_bottom, progress_bar_left + done - 1, progress_bar_top,
             stage.failed ? progress_bar_failed : progress_bar_done);
    // draw_text_a is passed no string, so text_line must be filled first.
    snprintf(text_line, sizeof text_line, "STAGE %d OF %d", stage.number, map_transfer_stages);
    draw_text_a(progress_bar_left, progress_bar_bottom - 5, 255, 255, 255);
}
