#include "shell/frame_skeleton.h"

#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "shell/render_window.h"
#include "shell/screen.h"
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
    const float zoom = static_cast<float>(shown_frame().zoom);
    glPixelZoom(zoom, zoom);
    return merge_readback();
}

void merge_gl_render()
{
    start_gl_merge();
    finish_gl_merge();
}

void cursor_on_frame(int *cx, int *cy)
{
    if (!fullscreen_shown) {
        *cx = cursor_frame_x(main_window);
        *cy = cursor_frame_y(main_window);
        return;
    }
    POINT cursor = {};
    RECT window = {};
    if (!GetCursorPos(&cursor) || !GetWindowRect(main_window, &window)) {
        *cx = *cy = cursor_off_frame;
        return;
    }
    const frame_place f = shown_frame();
    const RECT frame = {window.left + f.left, window.top + f.top, window.left + f.left + frame_width * f.zoom,
                        window.top + f.top + frame_height * f.zoom};
    *cx = cursor_to_frame_x(cursor, frame, 0);
    *cy = cursor_to_frame_y(cursor, frame, 0);
}

void draw_crosshair()
{
    int cx, cy;
    cursor_on_frame(&cx, &cy);
    draw_crosshair_at(cx, cy);
}

void present_shown_frame()
{
    RECT window;
    if (!fullscreen_shown || !GetWindowRect(main_window, &window)) {
        present_frame();
        return;
    }
    const frame_place f = shown_frame();
    const int bottom = window.bottom - window.top - f.top - frame_height * f.zoom;
    // Black around the frame, in the four margins alone: the clear colour
    // is the key's the rest of the time.
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int right = f.left + frame_width * f.zoom, top = bottom + frame_height * f.zoom;
    const int margins[4][4] = {{0, 0, f.left, height},
                               {right, 0, width - right, height},
                               {f.left, 0, right - f.left, bottom},
                               {f.left, top, right - f.left, height - top}};
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
    for (const auto &m : margins)
        if (m[2] > 0 && m[3] > 0) {
            glScissor(m[0], m[1], m[2], m[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    glPopAttrib();
    // The raster position moves by window pixels without a matrix, and
    // comes back to the window's corner, where the rest of the time it
    // stays.
    glBitmap(0, 0, 0, 0, static_cast<float>(f.left), static_cast<float>(bottom), nullptr);
    present_frame();
    glBitmap(0, 0, 0, 0, -static_cast<float>(f.left), -static_cast<float>(bottom), nullptr);
}

bool compose_frame(const frame_parts &parts)
{
    // GL draws into the bottom-left 320 x 240 pixels alone; in fullscreen
    // the rest of the window is the frame's and the margins', and clearing
    // all of a big monitor's would cost more than the frame.
    if (fullscreen_shown) {
        glPushAttrib(GL_SCISSOR_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, frame_width, frame_height);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (fullscreen_shown)
        glPopAttrib();
    count_composed_frame();
    parts.draw_gl();

    // While GL draws: the backdrop, what the program draws beneath the
    // render, and the cursor's place, none of which the render changes.
    // Then the render goes over the frame, and the program's drawing over
    // it: the layers end as if drawn one after the other.
    start_gl_merge();
    if (parts.draw_while_gl)
        parts.draw_while_gl();
    int cx, cy;
    cursor_on_frame(&cx, &cy);
    const frame_box render = finish_gl_merge();
    if (parts.draw_over_render)
        parts.draw_over_render(render);
    glEnable(GL_TEXTURE_2D);
    draw_crosshair_at(cx, cy);
    return true;
}
