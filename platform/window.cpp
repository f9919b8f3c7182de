// Window classes, windows, the message queue and input, over SDL2 with an
// Xlib connection of our own for the state that must be current (pointer,
// buttons, keys).
#include "platform/layer_internal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <strings.h>

// ---- classes ---------------------------------------------------------------------

struct class_record {
    bool used;
    char name[257];
    WNDPROC procedure;
    HCURSOR cursor;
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

// ---- windows ---------------------------------------------------------------------

struct window_record {
    bool used;
    SDL_Window *sdl;
    Uint32 sdl_id;
    int class_index;
    int pixel_format;
    bool shown;
    bool minimised;   // as of the last event translated into a message
    bool destroying;  // WM_DESTROY is on its way: a second destroy is a no-op
};

static const int max_windows = 16;
static window_record windows[max_windows];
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

static HWND window_of_sdl_id(Uint32 id)
{
    for (int i = 0; i < max_windows; i++)
        if (windows[i].used && windows[i].sdl_id == id)
            return handle_of(i);
    return nullptr;
}

// Events without a window (id 0) go to the focus window, as input does on Windows.
static HWND event_window(Uint32 id)
{
    if (id != 0)
        return window_of_sdl_id(id);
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

static LRESULT send_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    window_record *record = record_of(window);
    if (!record)
        return 0;
    return classes[record->class_index].procedure(window, message, wParam, lParam);
}

// ---- the display -------------------------------------------------------------------

static bool video_ready = false;
static Display *x_display = nullptr;  // our own connection, for live pointer and key state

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
    if (!driver_chosen) {
        if (display_name == nullptr || display_name[0] == '\0') {
            layer_fail(layer_error_display, "no display: DISPLAY is not set");
            return false;
        }
    }
    if (x_display == nullptr && display_name != nullptr && display_name[0] != '\0')
        x_display = XOpenDisplay(nullptr);
    if (!driver_chosen && x_display == nullptr) {
        layer_fail(layer_error_display, "cannot reach the X display %s", display_name);
        return false;
    }

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Windows does not grab the pointer while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
    video_ready = true;
    return true;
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

static int icon_token;
static int cursor_display_count = 0;

HICON LoadIconA(HINSTANCE, LPCSTR name)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value >= 32512 && value <= 32518)
        return reinterpret_cast<HICON>(&icon_token);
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

// ---- classes ---------------------------------------------------------------------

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
        return static_cast<ATOM>(first_class_atom + i);
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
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

// ---- windows ---------------------------------------------------------------------

static void remove_queued_messages(HWND window);

static void send_activate(HWND window)
{
    window_record *record = record_of(window);
    if (record)
        send_message(window, WM_ACTIVATE, MAKELONG(WA_ACTIVE, record->minimised ? 1 : 0), 0);
}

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
    SDL_Window *sdl = create_gl_window(window_name ? window_name : "", x, y, width > 0 ? width : 1,
                                       height > 0 ? height : 1);
    if (sdl == nullptr) {
        layer_fail(layer_error_window, "cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    window_record &record = windows[slot];
    record = window_record{};
    record.used = true;
    record.sdl = sdl;
    record.sdl_id = SDL_GetWindowID(sdl);
    record.class_index = class_index;
    HWND window = handle_of(slot);
    use_class_cursor(class_index);

    // The procedure can refuse the window, as on Windows.
    if (send_message(window, WM_NCCREATE, 0, 0) == 0 || send_message(window, WM_CREATE, 0, 0) == -1) {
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
    send_message(window, WM_DESTROY, 0, 0);
    send_message(window, WM_NCDESTROY, 0, 0);
    record = record_of(window);  // the procedure may have destroyed it already
    if (!record)
        return TRUE;
    SDL_DestroyWindow(record->sdl);
    *record = window_record{};
    if (focus_window == window)
        focus_window = nullptr;
    remove_queued_messages(window);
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
            send_message(window, WM_SHOWWINDOW, FALSE, 0);
            SDL_HideWindow(record->sdl);
            record->shown = false;
        }
        return was_shown;
    }
    if (!was_shown) {
        send_message(window, WM_SHOWWINDOW, TRUE, 0);
        SDL_ShowWindow(record->sdl);
        record = record_of(window);
        if (!record)
            return FALSE;
        record->shown = true;
        int w = 0, h = 0;
        SDL_GetWindowSize(record->sdl, &w, &h);
        send_message(window, WM_SIZE, SIZE_RESTORED, MAKELONG(w, h));
    }
    // SW_SHOW activates the window, which takes the keyboard with it; without
    // a window manager nobody else would hand the X focus over.
    SDL_RaiseWindow(record->sdl);
    SDL_SetWindowInputFocus(record->sdl);
    focus_window = window;
    send_activate(window);
    return was_shown;
}

BOOL SetForegroundWindow(HWND window)
{
    window_record *record = record_of(window);
    if (!record)
        return FALSE;
    SDL_RaiseWindow(record->sdl);
    send_activate(window);
    return TRUE;
}

HWND SetFocus(HWND window)
{
    HWND previous = record_of(focus_window) ? focus_window : nullptr;
    if (window == nullptr) {
        focus_window = nullptr;
        return previous;
    }
    window_record *record = record_of(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (record->shown)
        SDL_SetWindowInputFocus(record->sdl);
    focus_window = window;
    send_activate(window);
    if (record_of(window))
        send_message(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    window_record *record = record_of(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SDL_SetWindowSize(record->sdl, width > 0 ? width : 1, height > 0 ? height : 1);
    SDL_SetWindowPosition(record->sdl, x, y);
    return TRUE;
}

static Window x_window_of(SDL_Window *sdl)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    window_record *record = record_of(window);
    if (!record || rect == nullptr) {
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &w, &h);
    // Ask the X server where the window is now rather than trust SDL's cache;
    // the size is only ever changed by us, so SDL knows it. One round trip:
    // the crosshair asks on every frame.
    Window xw = x_display ? x_window_of(record->sdl) : 0;
    if (xw != 0) {
        Window child;
        int sx = x, sy = y;
        if (XTranslateCoordinates(x_display, xw, DefaultRootWindow(x_display), 0, 0, &sx, &sy, &child)) {
            x = sx;
            y = sy;
        }
    }
    rect->left = x;
    rect->top = y;
    rect->right = x + w;
    rect->bottom = y + h;
    return TRUE;
}

// ---- pointer and keys ----------------------------------------------------------------

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (x_display != nullptr) {
        Window root, child;
        int root_x, root_y, x, y;
        unsigned int mask;
        if (XQueryPointer(x_display, DefaultRootWindow(x_display), &root, &child, &root_x, &root_y, &x, &y,
                          &mask)) {
            point->x = root_x;
            point->y = root_y;
            return TRUE;
        }
    }
    int x = 0, y = 0;
    if (video_ready)
        SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

// The X key symbols that stand for a virtual key (up to two: left and right).
static int keysyms_of(int vk, KeySym out[2])
{
    if (vk >= 'A' && vk <= 'Z') {
        out[0] = XK_a + (vk - 'A');
        return 1;
    }
    if (vk >= '0' && vk <= '9') {
        out[0] = XK_0 + (vk - '0');
        return 1;
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        out[0] = XK_F1 + (vk - VK_F1);
        return 1;
    }
    switch (vk) {
    case VK_SHIFT: out[0] = XK_Shift_L; out[1] = XK_Shift_R; return 2;
    case VK_CONTROL: out[0] = XK_Control_L; out[1] = XK_Control_R; return 2;
    case VK_MENU: out[0] = XK_Alt_L; out[1] = XK_Alt_R; return 2;
    case VK_BACK: out[0] = XK_BackSpace; return 1;
    case VK_TAB: out[0] = XK_Tab; return 1;
    case VK_RETURN: out[0] = XK_Return; return 1;
    case VK_ESCAPE: out[0] = XK_Escape; return 1;
    case VK_SPACE: out[0] = XK_space; return 1;
    case VK_PRIOR: out[0] = XK_Prior; return 1;
    case VK_NEXT: out[0] = XK_Next; return 1;
    case VK_END: out[0] = XK_End; return 1;
    case VK_HOME: out[0] = XK_Home; return 1;
    case VK_LEFT: out[0] = XK_Left; return 1;
    case VK_UP: out[0] = XK_Up; return 1;
    case VK_RIGHT: out[0] = XK_Right; return 1;
    case VK_DOWN: out[0] = XK_Down; return 1;
    case VK_INSERT: out[0] = XK_Insert; return 1;
    case VK_DELETE: out[0] = XK_Delete; return 1;
    case VK_OEM_1: out[0] = XK_semicolon; return 1;
    case VK_OEM_PLUS: out[0] = XK_equal; return 1;
    case VK_OEM_COMMA: out[0] = XK_comma; return 1;
    case VK_OEM_MINUS: out[0] = XK_minus; return 1;
    case VK_OEM_PERIOD: out[0] = XK_period; return 1;
    case VK_OEM_2: out[0] = XK_slash; return 1;
    case VK_OEM_3: out[0] = XK_grave; return 1;
    case VK_OEM_4: out[0] = XK_bracketleft; return 1;
    case VK_OEM_5: out[0] = XK_backslash; return 1;
    case VK_OEM_6: out[0] = XK_bracketright; return 1;
    case VK_OEM_7: out[0] = XK_apostrophe; return 1;
    default: return 0;
    }
}

// The virtual key of a physical key; 0 for keys the program has no code for.
static int vk_of_scancode(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return VK_F1 + (code - SDL_SCANCODE_F1);
    switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    default: return 0;
    }
}

static void pump_events();

SHORT GetAsyncKeyState(int virtual_key)
{
    // Bring SDL's view up to date too; what it fetches waits for PeekMessageA.
    pump_events();
    const SHORT down = static_cast<SHORT>(0x8000);
    if (x_display != nullptr) {
        if (virtual_key == VK_LBUTTON || virtual_key == VK_MBUTTON || virtual_key == VK_RBUTTON) {
            Window root, child;
            int root_x, root_y, x, y;
            unsigned int mask = 0;
            if (!XQueryPointer(x_display, DefaultRootWindow(x_display), &root, &child, &root_x, &root_y, &x,
                               &y, &mask))
                return 0;
            unsigned int bit = virtual_key == VK_LBUTTON   ? Button1Mask
                               : virtual_key == VK_MBUTTON ? Button2Mask
                                                           : Button3Mask;
            return (mask & bit) ? down : 0;
        }
        KeySym syms[2];
        int count = keysyms_of(virtual_key, syms);
        if (count == 0)
            return 0;
        char keys[32];
        XQueryKeymap(x_display, keys);
        for (int i = 0; i < count; i++) {
            KeyCode code = XKeysymToKeycode(x_display, syms[i]);
            if (code != 0 && (keys[code / 8] & (1 << (code % 8))))
                return down;
        }
        return 0;
    }
    if (!video_ready)
        return 0;
    // Without an X connection of our own (a driver chosen on purpose), SDL's state.
    if (virtual_key == VK_LBUTTON || virtual_key == VK_MBUTTON || virtual_key == VK_RBUTTON) {
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        int button = virtual_key == VK_LBUTTON ? SDL_BUTTON_LEFT
                     : virtual_key == VK_MBUTTON ? SDL_BUTTON_MIDDLE
                                                 : SDL_BUTTON_RIGHT;
        return (buttons & SDL_BUTTON(button)) ? down : 0;
    }
    int count = 0;
    const Uint8 *state = SDL_GetKeyboardState(&count);
    for (int code = 0; code < count; code++)
        if (state[code] && vk_of_scancode(static_cast<SDL_Scancode>(code)) == virtual_key)
            return down;
    return 0;
}

// ---- the message queue -------------------------------------------------------------

static std::deque<MSG> message_queue;
static bool quit_posted = false;
static int quit_code = 0;
static POINT last_point;

static void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    msg.pt = last_point;
    // Windows keeps one pending mouse move and updates it, so motion never
    // piles up ahead of other input.
    if (message == WM_MOUSEMOVE && !message_queue.empty() && message_queue.back().message == WM_MOUSEMOVE &&
        message_queue.back().hwnd == window) {
        message_queue.back() = msg;
        return;
    }
    message_queue.push_back(msg);
}

static void remove_queued_messages(HWND window)
{
    for (auto it = message_queue.begin(); it != message_queue.end();) {
        if (it->hwnd == window)
            it = message_queue.erase(it);
        else
            ++it;
    }
}

// Windows' MK_* flags in wParam of mouse messages.
static WPARAM mouse_flags(Uint32 buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= 0x0001;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= 0x0002;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= 0x0010;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        flags |= 0x0004;
    if (mod & KMOD_CTRL)
        flags |= 0x0008;
    return flags;
}

static void note_point(HWND window, int x, int y)
{
    int wx = 0, wy = 0;
    if (SDL_Window *sdl = layer_sdl_window(window))
        SDL_GetWindowPosition(sdl, &wx, &wy);
    last_point.x = wx + x;
    last_point.y = wy + y;
}

static void translate_key(const SDL_KeyboardEvent &key)
{
    HWND window = event_window(key.windowID);
    int vk = vk_of_scancode(key.keysym.scancode);
    if (window == nullptr || vk == 0)
        return;
    bool up = key.type == SDL_KEYUP;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // F10 and anything with Alt are system keys on Windows.
    bool system_key = alt || vk == VK_F10;
    UINT message = system_key ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    // Repeat count 1; bit 29 Alt held; bit 30 key was down before; bit 31 released.
    LPARAM lParam = 1;
    if (alt)
        lParam |= 1L << 29;
    if (up || key.repeat)
        lParam |= 1L << 30;
    if (up)
        lParam |= static_cast<LPARAM>(1UL << 31);
    post(window, message, static_cast<WPARAM>(vk), lParam);
}

static void translate_window_event(const SDL_WindowEvent &event)
{
    HWND window = window_of_sdl_id(event.windowID);
    window_record *record = record_of(window);
    if (!record)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        record->minimised = true;
        post(window, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 1), 0);
        post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (record->minimised) {
            record->minimised = false;
            int w = 0, h = 0;
            SDL_GetWindowSize(record->sdl, &w, &h);
            post(window, WM_SIZE, SIZE_RESTORED, MAKELONG(w, h));
            post(window, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        post(window, WM_ACTIVATE, MAKELONG(WA_ACTIVE, record->minimised ? 1 : 0), 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        post(window, WM_ACTIVATE, MAKELONG(WA_INACTIVE, record->minimised ? 1 : 0), 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        post(window, WM_SIZE, SIZE_RESTORED, MAKELONG(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MOVED:
        post(window, WM_MOVE, 0, MAKELONG(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

static void translate(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translate_key(event.key);
        break;
    case SDL_MOUSEMOTION: {
        HWND window = event_window(event.motion.windowID);
        if (window == nullptr)
            break;
        note_point(window, event.motion.x, event.motion.y);
        post(window, WM_MOUSEMOVE, mouse_flags(event.motion.state), MAKELONG(event.motion.x, event.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND window = event_window(event.button.windowID);
        if (window == nullptr)
            break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        UINT message;
        if (event.button.button == SDL_BUTTON_LEFT)
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else
            break;
        note_point(window, event.button.x, event.button.y);
        post(window, message, mouse_flags(SDL_GetMouseState(nullptr, nullptr)),
             MAKELONG(event.button.x, event.button.y));
        break;
    }
    case SDL_WINDOWEVENT:
        translate_window_event(event.window);
        break;
    default:
        // SDL_QUIT follows the last window's close request, which is already
        // a WM_CLOSE; text input and the rest have no message here.
        break;
    }
}

static void pump_events()
{
    if (!video_ready)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translate(event);
}

static bool matches(const MSG &msg, HWND window, UINT filter_min, UINT filter_max)
{
    if (window != nullptr && msg.hwnd != window)
        return false;
    if (filter_min == 0 && filter_max == 0)
        return true;
    return msg.message >= filter_min && msg.message <= filter_max;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max, UINT remove)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pump_events();
    for (auto it = message_queue.begin(); it != message_queue.end(); ++it) {
        if (!matches(*it, window, filter_min, filter_max))
            continue;
        *msg = *it;
        if (remove & PM_REMOVE)
            message_queue.erase(it);
        return TRUE;
    }
    // The quit message comes once nothing else is waiting, as on Windows.
    bool quit_wanted = (filter_min == 0 && filter_max == 0) || (WM_QUIT >= filter_min && WM_QUIT <= filter_max);
    if (quit_posted && quit_wanted && window == nullptr) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(quit_code);
        msg->time = video_ready ? SDL_GetTicks() : 0;
        msg->pt = last_point;
        if (remove & PM_REMOVE)
            quit_posted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG *) { return FALSE; }

LRESULT DispatchMessageA(const MSG *msg)
{
    if (msg == nullptr)
        return 0;
    return send_message(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close.
        if (wParam == VK_F4 && (lParam & (1L << 29)))
            send_message(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            send_message(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

void PostQuitMessage(int exit_code)
{
    quit_posted = true;
    quit_code = exit_code;
}
