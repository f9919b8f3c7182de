/*
 * Answers a zoom request: a refusal puts its reason on the message line and returns act_done,
 * otherwise the window is reopened.
 */
#include "walk/zoom_switch.h"

#include <cstdio>

#include "shell/render_window.h"
#include "shell/screen.h"
#include "walk/message_line.h"

act_outcome switch_zoom(int zoom, int key)
{
    char text[64];
    if (zoom < 1) {
        say("Zoom 1 is the smallest");
        return act_done;
    }
    // Zoom 1 opens on any screen: there is nothing smaller to offer.
    const zoom_fit fit = fit_zoom(zoom);
    if (!fit.fits && zoom > 1) {
        snprintf(text, sizeof text, "Zoom %d needs %d x %d; the screen has %d x %d", zoom, fit.width, fit.height,
                 fit.room_width, fit.room_height);
        say(text);
        return act_done;
    }
    // Zoom 1 gets here even when fit.fits is false; larger zooms only when they fit.
    return reopen_at_zoom(zoom, key) ? act_reopened : act_window_lost;
}
