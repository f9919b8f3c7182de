// The monitors and their work areas, as MonitorFromWindow, MonitorFromPoint
// and GetMonitorInfoA answer them: from the X server's RandR 1.5 monitors
// (what `xrandr --setmonitor` makes, and what a desktop's outputs are) and
// the window manager's _NET_WORKAREA, over our own connection; from SDL's
// displays without one; from the whole screen where neither says more.
// The list is read afresh on every call, so a monitor plugged in or a panel
// moved counts at once.
#include "platform/layer_internal.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

namespace {

struct monitor_area {
    RECT monitor;
    RECT work;
    bool primary;
};

constexpr int most_monitors = 16;

struct monitor_list {
    monitor_area area[most_monitors];
    int count;
};

bool empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

RECT intersection(const RECT &a, const RECT &b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool randr_has_monitors(Display *display)
{
    static int known = -1;  // the server's answer does not change
    if (known < 0) {
        int event_base, error_base, major = 0, minor = 0;
        known = XRRQueryExtension(display, &event_base, &error_base) && XRRQueryVersion(display, &major, &minor) &&
                (major > 1 || (major == 1 && minor >= 5));
        layer_round_trip_made();
    }
    return known == 1;
}

// The window manager's work area on the current desktop; false where it
// gives none.
bool x_work_area(Display *display, RECT *work)
{
    const Window root = DefaultRootWindow(display);
    auto cardinals = [&](const char *name, long most, std::vector<long> *values) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        const bool read = XGetWindowProperty(display, root, XInternAtom(display, name, False), 0, most, False,
                                             XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                          type == XA_CARDINAL && format == 32;
        if (read)  // format 32 comes as longs
            values->assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
        if (data)
            XFree(data);
        return read;
    };
    std::vector<long> desktop, areas;
    const long current = cardinals("_NET_CURRENT_DESKTOP", 1, &desktop) && !desktop.empty() ? desktop[0] : 0;
    layer_round_trip_made();
    if (!cardinals("_NET_WORKAREA", 4 * (current + 1), &areas) || areas.size() < static_cast<size_t>(4 * (current + 1)))
        return false;
    const long *a = &areas[static_cast<size_t>(4 * current)];
    *work = RECT{static_cast<LONG>(a[0]), static_cast<LONG>(a[1]), static_cast<LONG>(a[0] + a[2]),
                 static_cast<LONG>(a[1] + a[3])};
    return !empty(*work);
}

void read_x_monitors(Display *display, monitor_list &list)
{
    const Window root = DefaultRootWindow(display);
    if (randr_has_monitors(display)) {
        int count = 0;
        XRRMonitorInfo *monitors = XRRGetMonitors(display, root, True, &count);
        layer_round_trip_made();
        for (int i = 0; monitors && i < count && list.count < most_monitors; ++i) {
            const XRRMonitorInfo &m = monitors[i];
            const RECT r = {m.x, m.y, m.x + m.width, m.y + m.height};
            if (!empty(r))
                list.area[list.count++] = monitor_area{r, r, m.primary != 0};
        }
        if (monitors)
            XRRFreeMonitors(monitors);
    }
    if (list.count == 0) {
        const int screen = DefaultScreen(display);
        const RECT r = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        list.area[list.count++] = monitor_area{r, r, true};
    }
    // One work area for the whole screen: each monitor keeps its part of it.
    RECT work;
    if (x_work_area(display, &work))
        for (int i = 0; i < list.count; ++i) {
            const RECT part = intersection(list.area[i].monitor, work);
            if (!empty(part))
                list.area[i].work = part;
        }
}

void read_sdl_monitors(monitor_list &list)
{
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count && list.count < most_monitors; ++i) {
        SDL_Rect bounds, usable;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        const RECT r = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        RECT work = r;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 && usable.w > 0 && usable.h > 0)
            work = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        list.area[list.count++] = monitor_area{r, work, i == 0};
    }
}

monitor_list read_monitors()
{
    monitor_list list{};
    int width = 0, height = 0;
    if (layer_screen_size_override(&width, &height)) {
        const RECT r = {0, 0, width, height};
        list.area[list.count++] = monitor_area{r, r, true};
        return list;
    }
    if (Display *display = layer_x_connection())
        read_x_monitors(display, list);
    else if (layer_video_ready())
        read_sdl_monitors(list);
    if (list.count == 0) {
        const RECT r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        list.area[list.count++] = monitor_area{r, r, true};
    }
    // Windows always has a primary monitor: the first, if none is marked.
    if (std::none_of(list.area, list.area + list.count, [](const monitor_area &m) { return m.primary; }))
        list.area[0].primary = true;
    return list;
}

HMONITOR handle_of(int index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

int primary_of(const monitor_list &list)
{
    for (int i = 0; i < list.count; ++i)
        if (list.area[i].primary)
            return i;
    return 0;
}

// Squared distance between two rectangles' nearest points; 0 when they meet.
long long gap(const RECT &a, const RECT &b)
{
    const long long dx = std::max<long long>({0, b.left - a.right + 1LL, a.left - b.right + 1LL});
    const long long dy = std::max<long long>({0, b.top - a.bottom + 1LL, a.top - b.bottom + 1LL});
    return dx * dx + dy * dy;
}

// The monitor that holds most of the rectangle; without one, as the flags say.
HMONITOR monitor_of_rect(const RECT &r, DWORD flags)
{
    const monitor_list list = read_monitors();
    int best = -1;
    long long best_area = 0;
    for (int i = 0; i < list.count; ++i) {
        const RECT part = intersection(r, list.area[i].monitor);
        const long long area = empty(part) ? 0 : (long long)(part.right - part.left) * (part.bottom - part.top);
        if (area > best_area) {
            best = i;
            best_area = area;
        }
    }
    if (best >= 0)
        return handle_of(best);
    if (flags & MONITOR_DEFAULTTONEAREST) {
        for (int i = 0; i < list.count; ++i)
            if (best < 0 || gap(r, list.area[i].monitor) < gap(r, list.area[best].monitor))
                best = i;
        return handle_of(best);
    }
    if (flags & MONITOR_DEFAULTTOPRIMARY)
        return handle_of(primary_of(list));
    return nullptr;
}

}  // namespace

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    RECT r;
    if (!GetWindowRect(window, &r)) {
        // Windows answers for no window as the flags say, nearest as primary.
        if (flags & (MONITOR_DEFAULTTOPRIMARY | MONITOR_DEFAULTTONEAREST))
            return handle_of(primary_of(read_monitors()));
        return nullptr;
    }
    // An empty window still lies somewhere.
    r.right = std::max(r.right, r.left + 1);
    r.bottom = std::max(r.bottom, r.top + 1);
    return monitor_of_rect(r, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    return monitor_of_rect(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const monitor_list list = read_monitors();
    const uintptr_t index = reinterpret_cast<uintptr_t>(monitor);
    if (index < 1 || index > static_cast<uintptr_t>(list.count)) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    const monitor_area &m = list.area[index - 1];
    info->rcMonitor = m.monitor;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
