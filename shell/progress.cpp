#include "shell/progress.h"

#include <cstdio>

#include "frame/frame_layers.h"
#include "shell/render_window.h"
#include "text/text_draw.h"

void show_stage_over(bool (*compose)(), const char *stage)
{
    compose();
    snprintf(text_line, sizeof text_line, "%s", stage);
    draw_text_c(20, 100, 255, 255, 0);
    present_frame();
    SwapBuffers(device_context);
}
