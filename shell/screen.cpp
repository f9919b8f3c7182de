// The render window's screen, asked of the system the Win32 way: the
// monitor that holds most of the window, its rectangle and work area, and
// fullscreen as a border-less window sized to the monitor.
#include "shell/screen.h"

#include "frame/frame_layers.h"

// The window's place before fullscreen, given back on leaving.
static RECT window_place;

int biggest_zoom_in(int width, int height)
{
    const int across = width / frame_width, down = height / frame_height;
    const int zoom = across < down ? across : down;
    return zoom > 1 ? zoom : 1;
}

zoom_fit fit_zoom(int zoom)
{
    const RECT work = window_screen().work;
    zoom_fit fit;
    fit.width = frame_width * zoom;
    fit.height = frame_height * zoom;
    fit.room_width = work.right - work.left;
    fit.room_height = work.bottom - work.top;
    fit.fits = fit.width <= fit.room_width && fit.height <= fit.room_height;
    fit.biggest = biggest_zoom_in(fit.room_width, fit.room_height);
    return fit;
}

bool enter_fullscreen()
{
    if (fullscreen_shown)
        return true;
    RECT before;
    if (!main_window || !GetWindowRect(main_window, &before))
        return false;
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(MonitorFromWindow(main_window, MONITOR_DEFAULTTONEAREST), &info))
        return false;
    window_place = before;
    const RECT &m = info.rcMonitor;
    // The window's style is a border-less pop-up already: only its place
    // and size change, and it goes to the top.
    SetWindowPos(main_window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    fullscreen_shown = true;
    return true;
}

void leave_fullscreen()
{
    if (!fullscreen_shown)
        return;
    fullscreen_shown = false;
    if (main_window)
        SetWindowPos(main_window, HWND_TOP, window_place.left, window_place.top, frame_width * zoom_factor,
                     frame_height * zoom_factor, SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

frame_place shown_frame()
{
    RECT r;
    if (!fullscreen_shown || !GetWindowRect(main_window, &r))
        return frame_place{0, 0, zoom_factor};
    // Centred in what the window has, should a window manager not have
    // given it the whole monitor.
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int zoom = biggest_zoom_in(width, height);
    return frame_place{(width - frame_width * zoom) / 2, (height - frame_height * zoom) / 2, zoom};
}
