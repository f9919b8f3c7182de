// Key, button and pointer state, kept from the events of an X connection of
// our own: XInput2 raw events on the root window report every key and
// button system-wide, whatever has the focus, and say when the pointer
// moved; XInput2 motion over our own windows and over the bare root window
// says where to, warps included (a warp makes no raw event). The state that
// GetAsyncKeyState and GetCursorPos report is read from memory; the server
// is asked for the pointer's position, once a frame at most, only when it
// may have moved unseen: after raw motion that no motion event followed,
// and at each key or button press or release, since a warp over another
// program's window or during a grab reaches us as nothing at all. Without
// XInput2 every call asks, as it must.
#include "platform/layer_internal.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include <vector>

// ---- the connection ----------------------------------------------------------------

static Display *x_display = nullptr;
static int xi_opcode = -1;  // -1: no XInput2, every answer is asked for

// X key codes run from 8 to 255. A key's release lets go of the virtual key
// its press stood for, whatever the layout says by then.
static bool keycode_down[256];
static int vk_pressed_by[256];
static int vk_down[256];  // keys down per virtual key (left and right count apart)
// Pressed since GetAsyncKeyState last answered for the key: its low bit.
static bool vk_pressed_since[256];
static bool button_down[4];  // physical buttons 1 to 3, as Windows reports them

// Set by every request that waits for a reply: events that came in before
// the reply then wait in Xlib's and xcb's queues rather than on the socket.
static bool library_may_hold_events = true;

static int pointer_x = 0, pointer_y = 0;
static bool pointer_moved = false;
static bool pointer_asked_this_frame = false;

void layer_round_trip_made() { library_may_hold_events = true; }

static void set_key(unsigned int code, bool down)
{
    if (code >= 256 || keycode_down[code] == down)
        return;
    keycode_down[code] = down;
    if (down)
        vk_pressed_by[code] = layer_vk_of_key(code, layer_keyboard_group());
    if (int vk = vk_pressed_by[code]) {
        vk_down[vk] += down ? 1 : -1;
        if (down)
            vk_pressed_since[vk] = true;
    }
    if (!down)
        vk_pressed_by[code] = 0;
}

static bool query_pointer(int *root_x, int *root_y, unsigned int *mask)
{
    Window root, child;
    int x, y;
    library_may_hold_events = true;
    return XQueryPointer(x_display, DefaultRootWindow(x_display), &root, &child, root_x, root_y, &x, &y, mask);
}

// The XInput2 events of the master devices that the window is to report.
static bool select_xi_events(unsigned long window, const int *events, int count)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int i = 0; i < count; ++i)
        XISetMask(bits, events[i]);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    return XISelectEvents(x_display, window, &mask, 1) == Success;
}

// Raw events for every key, button and motion of the master devices. 2.2
// delivers them while another client holds a grab, too.
static bool select_raw_events()
{
    int event_base, error_base;
    if (!XQueryExtension(x_display, "XInputExtension", &xi_opcode, &event_base, &error_base)) {
        xi_opcode = -1;
        return false;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(x_display, &major, &minor) != Success || major < 2) {
        xi_opcode = -1;
        return false;
    }
    // Motion over the bare root window too, warps included; a window of
    // another program that takes motion keeps it from us.
    const int events[] = {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease,
                          XI_RawMotion,   XI_Motion};
    if (!select_xi_events(DefaultRootWindow(x_display), events, sizeof events / sizeof events[0])) {
        xi_opcode = -1;
        return false;
    }
    return true;
}

// The state the events then keep current, read once. Events already on
// their way describe changes after these answers or repeat them.
static void seed_state()
{
    char keys[32];
    library_may_hold_events = true;
    XQueryKeymap(x_display, keys);
    for (unsigned int code = 0; code < 256; code++)
        set_key(code, (keys[code / 8] & (1 << (code % 8))) != 0);
    // Held at the start is not pressed since.
    memset(vk_pressed_since, 0, sizeof vk_pressed_since);
    unsigned int mask = 0;
    if (query_pointer(&pointer_x, &pointer_y, &mask)) {
        button_down[1] = (mask & Button1Mask) != 0;
        button_down[2] = (mask & Button2Mask) != 0;
        button_down[3] = (mask & Button3Mask) != 0;
    }
}

bool layer_open_input()
{
    if (x_display != nullptr)
        return true;
    x_display = XOpenDisplay(nullptr);
    if (x_display == nullptr)
        return false;
    layer_open_keyboard(x_display);
    if (select_raw_events()) {
        seed_state();
    } else {
        fprintf(stderr, "%s: the X display has no XInput2; key, button and pointer state is asked of it on every call\n",
                program_invocation_short_name);
    }
    return true;
}

bool layer_has_x_input() { return x_display != nullptr; }
Display *layer_x_connection() { return x_display; }

// The executable's own name, which desktop entries name as the window's
// class: "uda" and "uda_walk" however they were started.
static char *program_name()
{
    static char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return program_invocation_short_name;
    path[n] = '\0';
    char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void layer_name_window(unsigned long x_window, const uint32_t *icon, size_t icon_count)
{
    if (x_display == nullptr || x_window == 0)
        return;
    char *name = program_name();
    XClassHint hint;
    hint.res_name = name;
    hint.res_class = name;
    XSetClassHint(x_display, x_window, &hint);
    if (icon == nullptr || icon_count == 0)
        return;
    // Format 32 is handed to Xlib as longs.
    std::vector<long> cardinals(icon, icon + icon_count);
    XChangeProperty(x_display, x_window, XInternAtom(x_display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(cardinals.data()),
                    static_cast<int>(cardinals.size()));
}

void layer_watch_window(unsigned long x_window)
{
    if (x_display == nullptr || x_window == 0)
        return;
    // Done before SDL's connection can destroy the window again: a request
    // naming a window that is gone would end the process.
    XSelectInput(x_display, x_window, StructureNotifyMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask);
    // SDL selects XInput2 motion on its window, and the server then hands
    // that window's motion to XInput2 clients alone: core motion would never
    // come. Crossings come either way; the XInput2 ones keep them in order.
    if (xi_opcode >= 0) {
        const int events[] = {XI_Motion, XI_Enter, XI_Leave};
        select_xi_events(x_window, events, sizeof events / sizeof events[0]);
    }
    library_may_hold_events = true;
    XSync(x_display, False);
}

int layer_x_first_error(const char *extension)
{
    int opcode, first_event, first_error;
    if (x_display == nullptr || !XQueryExtension(x_display, extension, &opcode, &first_event, &first_error))
        return -1;
    library_may_hold_events = true;
    return first_error;
}

void layer_configure_now(unsigned long x_window, int x, int y, int width, int height)
{
    if (x_display == nullptr)
        return;
    XMoveResizeWindow(x_display, x_window, x, y, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    library_may_hold_events = true;
    XSync(x_display, False);
    layer_take_in_events();
}

bool layer_window_origin(unsigned long x_window, int *x, int *y)
{
    Window child;
    library_may_hold_events = true;
    return x_display != nullptr &&
           XTranslateCoordinates(x_display, x_window, DefaultRootWindow(x_display), 0, 0, x, y, &child);
}

static void pointer_seen_at(double root_x, double root_y)
{
    // The whole pixel the server's own answers give.
    pointer_x = static_cast<int>(std::floor(root_x));
    pointer_y = static_cast<int>(std::floor(root_y));
    pointer_moved = false;
}

static void handle_xi(XGenericEventCookie *cookie)
{
    if (!XGetEventData(x_display, cookie))
        return;
    const XIRawEvent *raw = static_cast<const XIRawEvent *>(cookie->data);
    switch (cookie->evtype) {
    // A press or release asks for the pointer too: what it acts on (M, a
    // held button) then finds it where it is, however it got there.
    case XI_RawKeyPress:
    case XI_RawKeyRelease:
        set_key(static_cast<unsigned int>(raw->detail), cookie->evtype == XI_RawKeyPress);
        pointer_moved = true;
        break;
    case XI_RawButtonPress:
    case XI_RawButtonRelease:
        if (raw->detail >= 1 && raw->detail <= 3)
            button_down[raw->detail] = cookie->evtype == XI_RawButtonPress;
        pointer_moved = true;
        break;
    case XI_RawMotion:
        pointer_moved = true;
        break;
    case XI_Motion: {
        const XIDeviceEvent *motion = static_cast<const XIDeviceEvent *>(cookie->data);
        pointer_seen_at(motion->root_x, motion->root_y);
        break;
    }
    case XI_Enter:
    case XI_Leave: {
        const XIEnterEvent *crossing = static_cast<const XIEnterEvent *>(cookie->data);
        pointer_seen_at(crossing->root_x, crossing->root_y);
        break;
    }
    default:
        break;
    }
    XFreeEventData(x_display, cookie);
}

static void handle(XEvent &event)
{
    switch (event.type) {
    case GenericEvent:
        if (event.xcookie.extension == xi_opcode)
            handle_xi(&event.xcookie);
        break;
    // Motion over our own windows and crossings of their edges say where
    // the pointer is: the raw motion before them needs no question. Core
    // events stand in where the server gives no XInput2 for the window.
    case MotionNotify:
        pointer_seen_at(event.xmotion.x_root, event.xmotion.y_root);
        break;
    case EnterNotify:
    case LeaveNotify:
        pointer_seen_at(event.xcrossing.x_root, event.xcrossing.y_root);
        break;
    case ConfigureNotify: {
        const XConfigureEvent &c = event.xconfigure;
        layer_window_configured(c.window, c.x, c.y, c.width, c.height, c.send_event != 0);
        break;
    }
    case DestroyNotify:
        layer_window_destroyed(event.xdestroywindow.window);
        break;
    case ReparentNotify:
        layer_window_reparented(event.xreparent.window, event.xreparent.parent != DefaultRootWindow(x_display));
        break;
    default:
        // A changed keymap or layout.
        layer_keyboard_event(event);
        break;
    }
}

// Whether the server has written to the socket, found without reading it.
static bool socket_has_data()
{
    pollfd watch = {ConnectionNumber(x_display), POLLIN, 0};
    return poll(&watch, 1, 0) != 0;  // an error too: the read then finds it
}

void layer_take_in_events()
{
    if (x_display == nullptr)
        return;
    // A look at the socket costs less than Xlib's attempt to read it.
    if (!library_may_hold_events && !socket_has_data())
        return;
    library_may_hold_events = false;
    // Reads what has reached the socket, without flushing and without a
    // round trip; stops once nothing more is there.
    while (XEventsQueued(x_display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(x_display, &event);
        handle(event);
    }
}

void layer_new_frame() { pointer_asked_this_frame = false; }

void layer_pointer_moved_in_window() { pointer_moved = true; }

// ---- the calls -------------------------------------------------------------------

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (x_display != nullptr) {
        layer_take_in_events();
        const bool ask = xi_opcode < 0 || (pointer_moved && !pointer_asked_this_frame);
        if (ask) {
            // Cleared first: motion that the reply overtakes asks again next frame.
            pointer_moved = false;
            pointer_asked_this_frame = true;
            unsigned int mask;
            int x, y;
            if (query_pointer(&x, &y, &mask)) {
                pointer_x = x;
                pointer_y = y;
            }
        }
        point->x = pointer_x;
        point->y = pointer_y;
        return TRUE;
    }
    int x = 0, y = 0;
    if (layer_video_ready())
        SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

static bool is_button(int vk) { return vk == VK_LBUTTON || vk == VK_MBUTTON || vk == VK_RBUTTON; }

static int button_of(int vk) { return vk == VK_LBUTTON ? 1 : vk == VK_MBUTTON ? 2 : 3; }

// What the server says now, without XInput2.
static bool asked_down(int virtual_key)
{
    if (is_button(virtual_key)) {
        int x, y;
        unsigned int mask = 0;
        if (!query_pointer(&x, &y, &mask))
            return false;
        static const unsigned int masks[4] = {0, Button1Mask, Button2Mask, Button3Mask};
        return (mask & masks[button_of(virtual_key)]) != 0;
    }
    char keys[32];
    XQueryKeymap(x_display, keys);
    for (unsigned int code = 0; code < 256; code++)
        if ((keys[code / 8] & (1 << (code % 8))) && layer_vk_of_key(code, layer_keyboard_group()) == virtual_key)
            return true;
    return false;
}

// Without an X connection of our own (a video driver chosen on purpose), SDL's view.
static bool sdl_down(int virtual_key)
{
    if (!layer_video_ready())
        return false;
    layer_pump_sdl();
    if (is_button(virtual_key)) {
        static const int buttons[4] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};
        return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(buttons[button_of(virtual_key)])) != 0;
    }
    int count = 0;
    const Uint8 *state = SDL_GetKeyboardState(&count);
    for (int code = 0; code < count; code++)
        if (state[code] && layer_vk_of_scancode(code) == virtual_key)
            return true;
    return false;
}

SHORT GetAsyncKeyState(int virtual_key)
{
    const SHORT down = static_cast<SHORT>(0x8000);
    if (virtual_key <= 0 || virtual_key > 255)
        return 0;
    if (x_display == nullptr)
        return sdl_down(virtual_key) ? down : 0;
    if (xi_opcode < 0)
        return asked_down(virtual_key) ? down : 0;
    layer_take_in_events();
    if (is_button(virtual_key))
        return button_down[button_of(virtual_key)] ? down : 0;
    // The low bit, as on Windows: pressed since the last call for this key.
    const SHORT since = vk_pressed_since[virtual_key] ? 1 : 0;
    vk_pressed_since[virtual_key] = false;
    return static_cast<SHORT>((vk_down[virtual_key] > 0 ? down : 0) | since);
}
