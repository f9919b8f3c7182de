#pragma once
// The one skeleton that every composed frame follows, in both programs: the
// clear and the frame count, the program's GL drawing, the backdrop copied
// into the frame while GL draws, the read-back merged through the colour
// key, the program's drawing over it, the crosshair at the cursor on top.
#include "frame/colour_key.h"

struct frame_parts {
    // The GL part, after the buffers are cleared; it leaves the model-view
    // matrix as the merge may read back (the viewport's pixels).
    void (*draw_gl)();
    // Into the frame over the backdrop, while GL draws: only what the
    // render does not go over, or what draw_over_render draws again. May be
    // null.
    void (*draw_while_gl)();
    // Over the merged render; given where the render went. May be null.
    void (*draw_over_render)(const frame_box &render);
};

// One frame into frame_layer by the parts; always true.
bool compose_frame(const frame_parts &parts);

// The steps of the merge, for compose_frame and for tests: start_gl_merge
// hands GL the frame's drawing so far and copies the backdrop into the
// frame while GL draws; finish_gl_merge reads the bottom-left 320 x 240
// pixels of the back buffer into readback_layer, sets the pixel zoom to
// zoom_factor for present_frame and merges the read-back into the frame,
// returning where it went. merge_gl_render does both.
void start_gl_merge();
frame_box finish_gl_merge();
void merge_gl_render();

// The cursor's frame point, mapped through the window's rectangle, or in
// fullscreen through the frame's own place on the screen.
void cursor_on_frame(int *cx, int *cy);
// The crosshair at the cursor, mapped onto the frame so.
void draw_crosshair();

// present_frame where the frame is shown: over the whole window, or in
// fullscreen at its place, black around it.
void present_shown_frame();
