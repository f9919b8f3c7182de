// Window classes, windows with their activation and focus, the cursor and
// the display, over SDL2. Where a window is comes from its configure
// events, from the server's answer to our own moves, and from asking it
// (input.cpp watches the windows).
#include "platform/layer_internal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// ---- classes ---------------------------------------------------------------------

struct class_record {
    bool used;
    char name[257];
    WNDPROC procedure;
    HCURSOR cursor;
    HICON icon;
};

static const int max_classes = 32;
static class_record classes[max_classes];
static const ATOM first_class_atom = 0xC000;

// A class name is either a string (compared without case, as Windows does)
// or an atom in the low 16 bits of the pointer.
static int find_class(LPCSTR name)
{
    if (name == nullptr)
        return -1;
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    for (int i = 0; i < max_classes; i++) {
        if (!classes[i].used)
            continue;
        if (value < 0x10000) {
            if (value == static_cast<uintptr_t>(first_class_atom + i))
                return i;
        } else if (strcasecmp(classes[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

ATOM RegisterClassA(const WNDCLASSA *wc)
{
    if (layer_call_fails(call_RegisterClassA)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        reinterpret_cast<uintptr_t>(wc->lpszClassName) < 0x10000 || wc->lpszClassName[0] == '\0' ||
        strlen(wc->lpszClassName) > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (find_class(wc->lpszClassName) >= 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    for (int i = 0; i < max_classes; i++) {
        if (classes[i].used)
            continue;
        classes[i].used = true;
        strcpy(classes[i].name, wc->lpszClassName);
        classes[i].procedure = wc->lpfnWndProc;
        classes[i].cursor = wc->hCursor;
        classes[i].icon = wc->hIcon;
        return static_cast<ATOM>(first_class_atom + i);
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

// ---- window records ----------------------------------------------------------------

struct window_record {
    bool used;
    SDL_Window *sdl;
    Uint32 sdl_id;
    unsigned long x_window;  // 0 when the video driver is not X11
    int class_index;
    int pixel_format;
    bool shown;
    bool minimised;   // as of the last event translated into a message
    bool destroying;  // WM_DESTROY is on its way: a second destroy is a no-op
    bool gone;        // its X window was destroyed by another client
    RECT rect;        // in screen coordinates, as the server last said
    unsigned configure_count;  // configure events taken in
    Uint32 ask_at;       // a move nobody answered: ask the server then (0: no)
    bool reparented;     // a window manager's frame holds it
    bool origin_unknown; // ask the server once where it is
};

// How long a window manager has to answer a move before the server is asked
// where the window is, in milliseconds.
static const Uint32 move_answer_ms = 250;

static const int max_windows = 16;
static window_record windows[max_windows];
static HWND active_window = nullptr;
static HWND focus_window = nullptr;

// Handles are slot numbers plus one, so a stale handle never points at freed memory.
static HWND handle_of(int slot) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(slot + 1)); }

static window_record *record_of(HWND window)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(window);
    if (value < 1 || value > static_cast<uintptr_t>(max_windows))
        return nullptr;
    window_record *record = &windows[value - 1];
    return record->used ? record : nullptr;
}

HWND layer_window_of_sdl_id(Uint32 id)
{
    for (int i = 0; i < max_windows; i++)
        if (windows[i].used && windows[i].sdl_id == id)
            return handle_of(i);
    return nullptr;
}

HWND layer_window_of_x(unsigned long x_window)
{
    for (int i = 0; i < max_windows; i++)
        if (windows[i].used && x_window != 0 && windows[i].x_window == x_window)
            return handle_of(i);
    return nullptr;
}

// Events without a window (id 0) go to the focus window, as input does on Windows.
HWND layer_event_window(Uint32 id)
{
    if (id != 0)
        return layer_window_of_sdl_id(id);
    if (record_of(focus_window))
        return focus_window;
    for (int i = 0; i < max_windows; i++)
        if (windows[i].used)
            return handle_of(i);
    return nullptr;
}

SDL_Window *layer_sdl_window(HWND window)
{
    window_record *record = record_of(window);
    return record ? record->sdl : nullptr;
}

int layer_pixel_format(HWND window)
{
    window_record *record = record_of(window);
    return record ? record->pixel_format : 0;
}

void layer_set_pixel_format(HWND window, int format)
{
    if (window_record *record = record_of(window))
        record->pixel_format = format;
}

bool layer_window_minimised(HWND window)
{
    window_record *record = record_of(window);
    return record && record->minimised;
}

void layer_set_window_minimised(HWND window, bool minimised)
{
    if (window_record *record = record_of(window))
        record->minimised = minimised;
}

bool layer_window_origin_cached(HWND window, int *x, int *y)
{
    window_record *record = record_of(window);
    if (!record)
        return false;
    *x = record->rect.left;
    *y = record->rect.top;
    return true;
}

LRESULT layer_send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    window_record *record = record_of(window);
    if (!record)
        return 0;
    return classes[record->class_index].procedure(window, message, wParam, lParam);
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE)
{
    int index = find_class(class_name);
    if (index < 0) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (const window_record &w : windows) {
        if (w.used && w.class_index == index) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    classes[index] = class_record{};
    return TRUE;
}

// ---- windows destroyed from outside ----------------------------------------------------

// Another client may destroy a window's X window (xdotool windowclose):
// the program then ends as on a close request, with exit code 0. Requests
// that SDL, the GL driver or our own connection had on their way to it
// fail, and Xlib's default handler would end the process for each; errors
// that name a window no longer ours (destroyed outside, or by us) are
// dropped, and every other error goes on to the handler there was before
// (SDL's, which ends in Xlib's).
static const int max_ended = 16;
static unsigned long ended_x_windows[max_ended];  // kept past their records, for late errors
static int ended_next = 0;
static XErrorHandler earlier_x_error_handler = nullptr;

static void forget_x_window(unsigned long x_window)
{
    if (x_window == 0)
        return;
    ended_x_windows[ended_next] = x_window;
    ended_next = (ended_next + 1) % max_ended;
}

static bool forgotten(unsigned long x_window)
{
    for (unsigned long ended : ended_x_windows)
        if (ended != 0 && ended == x_window)
            return true;
    return false;
}

// SDL's X connection and the X window of an SDL window; false on other drivers.
static bool x11_info(SDL_Window *sdl, SDL_SysWMinfo *info)
{
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(sdl, info) && info->subsystem == SDL_SYSWM_X11;
}

static Display *x_display_of(SDL_Window *sdl)
{
    SDL_SysWMinfo info;
    return x11_info(sdl, &info) ? info.info.x11.display : nullptr;
}

void layer_window_destroyed(unsigned long x_window)
{
    window_record *record = record_of(layer_window_of_x(x_window));
    // Our own DestroyWindow has let go of the record before the server says so.
    if (!record || record->destroying || record->gone)
        return;
    record->gone = true;
    forget_x_window(x_window);
    fprintf(stderr, "%s: the window was destroyed by another program; quitting\n", program_invocation_short_name);
    fflush(stderr);
    PostQuitMessage(0);
}

static int glx_first_error = -1;  // GLX's errors follow it; -1: no GLX
// GLX's own codes, after its first, for a drawable or window it does not know.
enum { glx_bad_drawable = 2, glx_bad_current_window = 5, glx_bad_current_drawable = 11, glx_bad_window = 12 };

// "No such window" (the core's word, or GLX's for the drawable it draws on)
// for a window of ours means it was destroyed outside, whether or not its
// DestroyNotify has come in yet.
static bool no_such_window(int code)
{
    if (code == BadWindow || code == BadDrawable)
        return true;
    if (glx_first_error < 0)
        return false;
    for (int glx : {glx_bad_drawable, glx_bad_current_window, glx_bad_current_drawable, glx_bad_window})
        if (code == glx_first_error + glx)
            return true;
    return false;
}

static int on_x_error(Display *display, XErrorEvent *error)
{
    const unsigned long resource = error->resourceid;
    if (forgotten(resource))
        return 0;
    if (no_such_window(error->error_code) && layer_window_of_x(resource)) {
        layer_window_destroyed(resource);
        return 0;
    }
    return earlier_x_error_handler ? earlier_x_error_handler(display, error) : 0;
}

// Once SDL has set its own handler, which it chains to Xlib's.
static void watch_x_errors()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    glx_first_error = layer_x_first_error("GLX");
    earlier_x_error_handler = XSetErrorHandler(on_x_error);
}

// ---- the display -------------------------------------------------------------------

// SDL's input method takes a dead key and the key after it out of the
// events it hands on, so no key-down would come for either; the layout's
// compose rules are applied to the keys here (keyboard.cpp, which has read
// them by now). SDL starts its input method with no rules and no server,
// which then lets every key through; the environment is put back after.
static void without_input_method(bool starting)
{
    static const char *const names[] = {"XCOMPOSEFILE", "XMODIFIERS"};
    static const char *const empty[] = {"/dev/null", "@im=none"};
    static char *saved[2];
    static bool had[2];
    for (int i = 0; i < 2; i++) {
        if (starting) {
            const char *value = getenv(names[i]);
            had[i] = value != nullptr;
            saved[i] = value ? strdup(value) : nullptr;
            setenv(names[i], empty[i], 1);
        } else {
            if (had[i] && saved[i])
                setenv(names[i], saved[i], 1);
            else
                unsetenv(names[i]);
            free(saved[i]);
            saved[i] = nullptr;
        }
    }
}

static bool video_ready = false;
static bool x11_driver = false;

bool layer_video_ready() { return video_ready; }
bool layer_x11_driver() { return x11_driver; }

// Opens the video system, or says plainly why there is none. SDL would fall
// back on an offscreen driver by itself; a window nobody can see counts as
// one that could not be opened, unless SDL_VIDEODRIVER asked for it.
static bool open_video()
{
    if (video_ready)
        return true;
    const char *driver_wanted = getenv("SDL_VIDEODRIVER");
    bool driver_chosen = driver_wanted != nullptr && driver_wanted[0] != '\0';
    const char *display_name = getenv("DISPLAY");
    bool have_display_name = display_name != nullptr && display_name[0] != '\0';
    if (!driver_chosen && !have_display_name) {
        layer_fail(layer_error_display, "no display: DISPLAY is not set");
        return false;
    }
    bool x_reached = have_display_name && layer_open_input();
    if (!driver_chosen && !x_reached) {
        layer_fail(layer_error_display, "cannot reach the X display %s", display_name);
        return false;
    }

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Windows does not grab the pointer while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Nor does it drop a click that comes just after the window got the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    without_input_method(true);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    without_input_method(false);
    if (started != 0) {
        layer_fail(layer_error_video, "cannot start the video system: %s", SDL_GetError());
        return false;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver_chosen && driver != nullptr &&
        (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        layer_fail(layer_error_display, "no display: only the %s video driver is available", driver);
        return false;
    }
    SDL_StopTextInput();
    watch_x_errors();
    // Key and focus events are translated from the X events themselves, so
    // that no key-up SDL makes up on a focus change reaches the program.
    x11_driver = driver != nullptr && strcmp(driver, "x11") == 0;
    if (x11_driver)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    video_ready = true;
    return true;
}

// A pop-up window has no frame: the window rectangle is the client rectangle.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

int GetSystemMetrics(int index)
{
    int width = 0, height = 0;
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    if (!layer_screen_size_override(&width, &height)) {
        SDL_DisplayMode mode;
        if (!open_video() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        width = mode.w;
        height = mode.h;
    }
    return index == SM_CXSCREEN ? width : height;
}

// ---- cursors and icons ---------------------------------------------------------------

struct cursor_record {
    WORD resource;
    SDL_SystemCursor system_cursor;
    SDL_Cursor *cursor;  // made once the video system is up
};

static cursor_record cursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW, nullptr},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR, nullptr},
};

// The program's own icon, its resource 1 as in its .exe on Windows: the
// build links it in (tools/embed_icon) as _NET_WM_ICON's cardinals. A
// program built without one, a test, has no such resource.
extern "C" const uint32_t layer_program_icon[] __attribute__((weak));
extern "C" const uint32_t layer_program_icon_length __attribute__((weak));
static const WORD program_icon_resource = 1;

static int system_icon_token;
static int program_icon_token;
static int cursor_display_count = 0;

static bool has_program_icon() { return &layer_program_icon_length != nullptr && layer_program_icon_length > 0; }

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value >= 32512 && value <= 32518)
        return reinterpret_cast<HICON>(&system_icon_token);
    // A module's own resources are found through its handle.
    if (instance != nullptr && value == program_icon_resource && has_program_icon())
        return reinterpret_cast<HICON>(&program_icon_token);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    for (cursor_record &c : cursors)
        if (value == c.resource)
            return reinterpret_cast<HCURSOR>(&c);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

static void use_class_cursor(int class_index)
{
    cursor_record *c = reinterpret_cast<cursor_record *>(classes[class_index].cursor);
    if (c == nullptr)
        return;
    if (c->cursor == nullptr)
        c->cursor = SDL_CreateSystemCursor(c->system_cursor);
    if (c->cursor != nullptr)
        SDL_SetCursor(c->cursor);
}

int ShowCursor(BOOL show)
{
    cursor_display_count += show ? 1 : -1;
    if (video_ready)
        SDL_ShowCursor(cursor_display_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursor_display_count;
}

// ---- activation and focus ------------------------------------------------------------

static WPARAM activate_wparam(WORD state, HWND window)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(state, layer_window_minimised(window) ? 1 : 0)));
}

// The active window changes hands: the old one hears it first.
static void activate(HWND window)
{
    HWND old = active_window;
    if (old != window && record_of(old)) {
        active_window = nullptr;
        layer_send(old, WM_ACTIVATE, activate_wparam(WA_INACTIVE, old), reinterpret_cast<LPARAM>(window));
    }
    if (!record_of(window))
        return;
    active_window = window;
    layer_send(window, WM_ACTIVATE, activate_wparam(WA_ACTIVE, window), reinterpret_cast<LPARAM>(old));
}

// The keyboard focus moves; WM_KILLFOCUS and WM_SETFOCUS only when it does.
void layer_give_focus(HWND window)
{
    HWND old = record_of(focus_window) ? focus_window : nullptr;
    if (old == window)
        return;
    focus_window = window;
    if (old)
        layer_send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (record_of(window) && focus_window == window)
        layer_send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// Another client took the keyboard, or the window is hidden or destroyed:
// it is told that it is no longer active and has lost the focus, as Windows
// tells it. Hiding and destroying tell it at once; a focus change comes
// through the queue.
static void deactivate(HWND window, bool at_once)
{
    const auto tell = [&](UINT message, WPARAM wParam) {
        if (at_once)
            layer_send(window, message, wParam, 0);
        else
            layer_post(window, message, wParam, 0);
    };
    if (active_window == window) {
        active_window = nullptr;
        tell(WM_ACTIVATE, activate_wparam(WA_INACTIVE, window));
    }
    if (focus_window == window) {
        focus_window = nullptr;
        tell(WM_KILLFOCUS, 0);
    }
}

void layer_focus_lost(HWND window)
{
    if (record_of(window))
        deactivate(window, false);
}

void layer_focus_gained(HWND window)
{
    if (!record_of(window))
        return;
    HWND old = record_of(focus_window) ? focus_window : nullptr;
    active_window = window;
    focus_window = window;
    layer_post(window, WM_ACTIVATE, activate_wparam(WA_ACTIVE, window), 0);
    if (old != window)
        layer_post(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// ---- windows ---------------------------------------------------------------------

// The visual of an X window is fixed when it is made, so the GL attributes
// that the pixel format stands for are set before SDL creates the window.
static SDL_Window *create_gl_window(const char *title, int x, int y, int width, int height)
{
    static const int depth_sizes[] = {24, 16};
    for (int depth : depth_sizes) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window *sdl = SDL_CreateWindow(title, x, y, width, height,
                                           SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (sdl != nullptr)
            return sdl;
    }
    return nullptr;
}

// The X window under an SDL window, made on SDL's connection. Our own
// connection may name it only once the server has made it.
static unsigned long x_window_of(SDL_Window *sdl)
{
    SDL_SysWMinfo info;
    if (!x11_info(sdl, &info))
        return 0;
    XSync(info.info.x11.display, False);
    return info.info.x11.window;
}

HWND CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    if (layer_call_fails(call_CreateWindowExA)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    int class_index = find_class(class_name);
    if (class_index < 0) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    int slot = 0;
    while (slot < max_windows && windows[slot].used)
        slot++;
    if (slot == max_windows) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!open_video())
        return nullptr;
    SDL_ShowCursor(cursor_display_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    SDL_Window *sdl = create_gl_window(window_name ? window_name : "", x, y, width, height);
    if (sdl == nullptr) {
        layer_fail(layer_error_window, "cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    window_record &record = windows[slot];
    record = window_record{};
    record.used = true;
    record.sdl = sdl;
    record.sdl_id = SDL_GetWindowID(sdl);
    record.x_window = x_window_of(sdl);
    record.class_index = class_index;
    record.rect = RECT{x, y, x + width, y + height};
    if (classes[class_index].icon == reinterpret_cast<HICON>(&program_icon_token))
        layer_name_window(record.x_window, layer_program_icon, layer_program_icon_length);
    else
        layer_name_window(record.x_window, nullptr, 0);
    layer_watch_window(record.x_window);
    HWND window = handle_of(slot);
    use_class_cursor(class_index);

    // The procedure can refuse the window, as on Windows.
    if (layer_send(window, WM_NCCREATE, 0, 0) == 0 || layer_send(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    window_record *record = record_of(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (record->destroying)
        return TRUE;
    record->destroying = true;
    // The active window is deactivated before it goes, as on Windows: a key
    // released while no window of ours has the focus is never reported.
    deactivate(window, true);
    layer_send(window, WM_DESTROY, 0, 0);
    layer_send(window, WM_NCDESTROY, 0, 0);
    record = record_of(window);  // the procedure may have destroyed it already
    if (!record)
        return TRUE;
    // What the server answers to the requests on the window, a window
    // destroyed outside included, is taken in while our error handler
    // still stands: SDL_Quit puts Xlib's own back.
    Display *x_display = x_display_of(record->sdl);
    forget_x_window(record->x_window);
    SDL_DestroyWindow(record->sdl);
    if (x_display)
        XSync(x_display, False);
    *record = window_record{};
    if (focus_window == window)
        focus_window = nullptr;
    if (active_window == window)
        active_window = nullptr;
    layer_remove_messages(window);
    return TRUE;
}

// The return value is whether the window was visible before.
BOOL ShowWindow(HWND window, int show_command)
{
    window_record *record = record_of(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool was_shown = record->shown;
    if (show_command == SW_HIDE) {
        if (was_shown) {
            layer_send(window, WM_SHOWWINDOW, FALSE, 0);
            if ((record = record_of(window))) {
                deactivate(window, true);
                SDL_HideWindow(record->sdl);
                record->shown = false;
            }
        }
        return was_shown;
    }
    if (!was_shown) {
        layer_send(window, WM_SHOWWINDOW, TRUE, 0);
        record = record_of(window);
        if (!record)
            return FALSE;
        SDL_ShowWindow(record->sdl);
        record->shown = true;
        layer_send(window, WM_SIZE, SIZE_RESTORED,
                   MAKELONG(record->rect.right - record->rect.left, record->rect.bottom - record->rect.top));
        record = record_of(window);
        if (!record)
            return FALSE;
    }
    // SW_SHOW activates the window, which takes the keyboard with it; without
    // a window manager nobody else would hand the X focus over.
    SDL_RaiseWindow(record->sdl);
    SDL_SetWindowInputFocus(record->sdl);
    activate(window);
    if (record_of(window))
        layer_give_focus(window);
    return was_shown;
}

BOOL SetForegroundWindow(HWND window)
{
    window_record *record = record_of(window);
    if (!record)
        return FALSE;
    SDL_RaiseWindow(record->sdl);
    activate(window);
    return TRUE;
}

// A window that is not active is activated first, as on Windows.
HWND SetFocus(HWND window)
{
    HWND previous = record_of(focus_window) ? focus_window : nullptr;
    if (window == nullptr) {
        layer_give_focus(nullptr);
        return previous;
    }
    window_record *record = record_of(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (record->shown)
        SDL_SetWindowInputFocus(record->sdl);
    activate(window);
    if (record_of(window))
        layer_give_focus(window);
    return previous;
}

static bool same_rect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The window is where the server puts it, and a window manager may move it
// elsewhere or leave it: the move is asked of the server with a round trip,
// so that a move it grants is in our record before the call returns, as on
// Windows. A manager answers through configure events, or not at all; then
// the server is asked after a while where the window is.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    window_record *record = record_of(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    const RECT target = {x, y, x + width, y + height};
    if (record->x_window == 0 || !layer_has_x_input()) {
        record->rect = target;
        SDL_SetWindowSize(record->sdl, width, height);
        SDL_SetWindowPosition(record->sdl, x, y);
        return TRUE;
    }
    const unsigned configured_before = record->configure_count;
    layer_configure_now(record->x_window, x, y, width, height);
    if ((record = record_of(window)) && record->configure_count == configured_before &&
        !same_rect(record->rect, target))
        record->ask_at = (SDL_GetTicks() + move_answer_ms) | 1;  // never 0, which means none
    return TRUE;
}

// A move and a size as MoveWindow makes them, what the flags keep kept; the
// top of the stacking order by a raise, and shown if asked.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags)
{
    RECT now;
    if (!GetWindowRect(window, &now))
        return FALSE;
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        if (flags & SWP_NOMOVE) {
            x = now.left;
            y = now.top;
        }
        if (flags & SWP_NOSIZE) {
            width = now.right - now.left;
            height = now.bottom - now.top;
        }
        MoveWindow(window, x, y, width, height, TRUE);
    }
    if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE))
        ShowWindow(window, SW_SHOW);
    if (window_record *record = record_of(window))
        if (!(flags & SWP_NOZORDER) && insert_after == HWND_TOP)
            SDL_RaiseWindow(record->sdl);
    return TRUE;
}

static window_record *record_of_x(unsigned long x_window)
{
    return record_of(layer_window_of_x(x_window));
}

void layer_window_configured(unsigned long x_window, int x, int y, int width, int height, bool synthetic)
{
    window_record *record = record_of_x(x_window);
    if (!record)
        return;
    const RECT now = {x, y, x + width, y + height};
    ++record->configure_count;
    record->ask_at = 0;  // answered
    if (synthetic) {
        // A window manager's word, in root coordinates.
        record->rect = now;
        record->origin_unknown = false;
        return;
    }
    if (record->reparented) {
        // Relative to the frame: the size holds, the origin must be asked for.
        record->rect.right = record->rect.left + width;
        record->rect.bottom = record->rect.top + height;
        record->origin_unknown = true;
        return;
    }
    // Events come in the server's order: the last one is where it is.
    record->rect = now;
}

void layer_window_reparented(unsigned long x_window, bool into_frame)
{
    if (window_record *record = record_of_x(x_window)) {
        record->reparented = into_frame;
        record->origin_unknown = true;
    }
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    window_record *record = record_of(window);
    if (!record || rect == nullptr) {
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!layer_has_x_input() || record->x_window == 0) {
        // No X connection of ours: SDL's view of the window.
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(record->sdl, &x, &y);
        SDL_GetWindowSize(record->sdl, &w, &h);
        *rect = RECT{x, y, x + w, y + h};
        return TRUE;
    }
    layer_take_in_events();
    if (record->ask_at != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), record->ask_at)) {
        record->ask_at = 0;
        record->origin_unknown = true;
    }
    if (record->origin_unknown) {
        int x, y;
        if (layer_window_origin(record->x_window, &x, &y)) {
            const LONG w = record->rect.right - record->rect.left, h = record->rect.bottom - record->rect.top;
            record->rect = RECT{x, y, x + w, y + h};
            record->origin_unknown = false;
        }
    }
    *rect = record->rect;
    return TRUE;
}
