/*
 * Shows one stage of a transfer by drawing in layers, each later call over the earlier ones, then
 * swapping the buffers.
 */
#include "shell/progress.h"

#include <cstdio>

#include "frame/frame_layers.h"
#include "shell/frame_skeleton.h"
#include "shell/render_window.h"
#include "text/text_draw.h"

void show_stage_over(bool (*compose)(), const map_stage &stage, void (*draw_over)(const map_stage &stage))
{
    compose();
    // Passed through %s, a percent sign in the stage's text stays plain text.
    snprintf(text_line, sizeof text_line, "%s", stage.text);
    draw_text_c(stage_line_x, stage_line_y, stage_line_colour[0], stage_line_colour[1], stage_line_colour[2]);
    if (draw_over)
        draw_over(stage);
    present_shown_frame();
    SwapBuffers(device_context);
}
