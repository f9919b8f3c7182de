#include "shell/frame_skeleton.h"

#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "shell/render_window.h"
#include "world/state.h"

void start_gl_merge()
{
    // A software renderer draws on its own threads only once it is handed
    // the work; until the read-back, the frame is free for other writes.
    glFlush();
    std::memcpy(frame_layer, background_layer, 4 * frame_pixels);
}

frame_box finish_gl_merge()
{
    glReadPixels(0, 0, frame_width, frame_height, GL_RGB, GL_UNSIGNED_BYTE, readback_layer);
    glPixelZoom((float)zoom_factor, (float)zoom_factor);
    return merge_readback();
}

void merge_gl_render()
{
    start_gl_merge();
    finish_gl_merge();
}

void draw_crosshair()
{
    const int cx = cursor_frame_x(main_window);
    const int cy = cursor_frame_y(main_window);
    draw_crosshair_at(cx, cy);
}

bool compose_frame(const frame_parts &parts)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    count_composed_frame();
    parts.draw_gl();

    // While GL draws: the backdrop, what the program draws beneath the
    // render, and the cursor's place, none of which the render changes.
    // Then the render goes over the frame, and the program's drawing over
    // it: the layers end as if drawn one after the other.
    start_gl_merge();
    if (parts.draw_while_gl)
        parts.draw_while_gl();
    const int cx = cursor_frame_x(main_window);
    const int cy = cursor_frame_y(main_window);
    const frame_box render = finish_gl_merge();
    if (parts.draw_over_render)
        parts.draw_over_render(render);
    glEnable(GL_TEXTURE_2D);
    draw_crosshair_at(cx, cy);
    return true;
}
