#pragma once
// The zooms whose window fits the work area of the render window's
// monitor, fullscreen over the whole monitor, and where in the window the
// frame is shown and at what zoom.
#include "shell/render_window.h"

// The biggest zoom whose 320 x 240 frame fits width x height; 1 at least,
// even where nothing fits.
int biggest_zoom_in(int width, int height);

// Whether the window at a zoom fits the work area of its screen, with the
// sizes that say why not.
struct zoom_fit {
    bool fits;
    int width, height;            // the window at that zoom
    int room_width, room_height;  // the work area
    int biggest;                  // the biggest zoom that fits there
};
zoom_fit fit_zoom(int zoom);

// Fullscreen: the window made to cover its whole monitor, the frame centred
// in it at the biggest zoom the monitor holds, black around. Leaving gives
// back the window's place and its size at zoom_factor. A zoom switch's new
// window is a window again.
bool enter_fullscreen();  // false: the window or its monitor could not be had
void leave_fullscreen();

// Where the frame is shown, in client pixels from the window's top-left
// corner, and its zoom: the whole window at zoom_factor, or in fullscreen
// centred at the biggest zoom that the window holds.
struct frame_place {
    int left, top, zoom;
};
frame_place shown_frame();
