// The message queue and the translation of SDL's events, and of the X key
// and focus events under them, into window messages.
#include "platform/layer_internal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstring>
#include <deque>

static std::deque<MSG> message_queue;
static bool quit_posted = false;
static int quit_code = 0;
static POINT last_point;

// The characters of key-down messages posted and not yet translated, oldest
// first: TranslateMessage takes the one its message was posted with, so the
// character is the one the layout and modifiers gave at the key's press.
struct key_character {
    MSG msg;
    int count;  // a dead key and a key it does not combine with type two
    int characters[2];
};
static std::deque<key_character> key_characters;
static const size_t max_key_characters = 256;

void layer_post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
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

void layer_remove_messages(HWND window)
{
    for (auto it = message_queue.begin(); it != message_queue.end();) {
        if (it->hwnd == window)
            it = message_queue.erase(it);
        else
            ++it;
    }
    for (auto it = key_characters.begin(); it != key_characters.end();) {
        if (it->msg.hwnd == window)
            it = key_characters.erase(it);
        else
            ++it;
    }
}

// ---- keys ------------------------------------------------------------------------

// The virtual key each key code went down as, 0 while it is up, for the
// "was down before" bit and so that its repeats and its release stay that
// key whatever the layout says by then; a focus change forgets them, since
// their key-ups went elsewhere.
static int pressed_vk[256];

static void post_key(HWND window, int vk, unsigned int keycode, bool up, bool alt, bool repeat, const int *characters,
                     int count)
{
    // F10 and anything with Alt are system keys on Windows.
    bool system_key = alt || vk == VK_F10;
    UINT message = system_key ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    // Repeat count 1; bits 16-23 the scan code (the PC's, which X key codes
    // carry plus 8); bit 29 Alt held; bit 30 key was down before; bit 31 released.
    LPARAM lParam = 1 | static_cast<LPARAM>((keycode >= 8 ? keycode - 8 : 0) & 0xFF) << 16;
    if (alt)
        lParam |= 1L << 29;
    if (up || repeat)
        lParam |= 1L << 30;
    if (up)
        lParam |= static_cast<LPARAM>(1UL << 31);
    layer_post(window, message, static_cast<WPARAM>(vk), lParam);
    if (message == WM_KEYDOWN && count > 0) {
        if (key_characters.size() == max_key_characters)
            key_characters.pop_front();
        key_characters.push_back({message_queue.back(), count, {characters[0], count > 1 ? characters[1] : 0}});
    }
}

static void translate_x_key(const XKeyEvent &key)
{
    HWND window = layer_window_of_x(key.window);
    if (window == nullptr || key.keycode >= 256)
        return;
    // A keymap change before this key has reached our own connection too.
    layer_take_in_events();
    const bool up = key.type == KeyRelease;
    const int held = pressed_vk[key.keycode];
    // The layout in force at this key: the group comes with the event.
    int vk = held ? held : layer_vk_of_key(key.keycode, XkbGroupForCoreState(key.state));
    if (vk == 0 && !up && layer_key_types(key.keycode, key.state))
        vk = vk_unbound;
    pressed_vk[key.keycode] = up ? 0 : vk;
    // Keys that type nothing may still be part of a sequence (Shift).
    int characters[2];
    const int count = up ? 0 : layer_chars_of_key(key.keycode, key.state, characters);
    if (vk == 0)
        return;
    post_key(window, vk, key.keycode, up, (key.state & Mod1Mask) != 0 || vk == VK_MENU, held != 0, characters, count);
}

// Video drivers other than X11 have only SDL's key events.
static void translate_sdl_key(const SDL_KeyboardEvent &key)
{
    HWND window = layer_event_window(key.windowID);
    int vk = layer_vk_of_scancode(key.keysym.scancode);
    if (window == nullptr || vk == 0)
        return;
    // Without X events no character is known.
    post_key(window, vk, 0, key.type == SDL_KEYUP, (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU,
             key.repeat != 0, nullptr, 0);
}

static void translate_x_focus(const XFocusChangeEvent &focus)
{
    // Focus moving inside the window, or following the pointer while the
    // focus is the root's, is not the window's own.
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer)
        return;
    HWND window = layer_window_of_x(focus.window);
    if (window == nullptr)
        return;
    if (focus.type == FocusIn) {
        layer_focus_gained(window);
    } else {
        memset(pressed_vk, 0, sizeof pressed_vk);
        layer_compose_reset();
        layer_focus_lost(window);
    }
}

static void translate_x_event(const XEvent &event)
{
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        translate_x_key(event.xkey);
        break;
    case FocusIn:
    case FocusOut:
        translate_x_focus(event.xfocus);
        break;
    case MappingNotify:
        // Comes before the keys it changes; our own connection may not
        // have it yet.
        layer_keyboard_mapping_changed();
        break;
    default:
        break;
    }
}

// ---- the mouse and the window --------------------------------------------------------

static WPARAM mouse_flags(Uint32 buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

static void note_point(HWND window, int x, int y)
{
    int wx = 0, wy = 0;
    layer_window_origin_cached(window, &wx, &wy);
    last_point.x = wx + x;
    last_point.y = wy + y;
}

static void translate_window_event(const SDL_WindowEvent &event)
{
    HWND window = layer_window_of_sdl_id(event.windowID);
    SDL_Window *sdl = layer_sdl_window(window);
    if (!sdl)
        return;
    const bool minimised = layer_window_minimised(window);
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        layer_set_window_minimised(window, true);
        layer_post(window, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 1), 0);
        layer_post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (minimised) {
            layer_set_window_minimised(window, false);
            int w = 0, h = 0;
            SDL_GetWindowSize(sdl, &w, &h);
            layer_post(window, WM_SIZE, SIZE_RESTORED, MAKELONG(w, h));
            layer_post(window, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!layer_x11_driver())
            layer_focus_gained(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!layer_x11_driver())
            layer_focus_lost(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        layer_post(window, WM_SIZE, SIZE_RESTORED, MAKELONG(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MOVED:
        layer_post(window, WM_MOVE, 0, MAKELONG(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        layer_post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

static void translate_button(const SDL_MouseButtonEvent &button)
{
    HWND window = layer_event_window(button.windowID);
    if (window == nullptr)
        return;
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    UINT message;
    if (button.button == SDL_BUTTON_LEFT)
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (button.button == SDL_BUTTON_MIDDLE)
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    else if (button.button == SDL_BUTTON_RIGHT)
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else
        return;
    note_point(window, button.x, button.y);
    layer_post(window, message, mouse_flags(SDL_GetMouseState(nullptr, nullptr)), MAKELONG(button.x, button.y));
}

static void translate(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_SYSWMEVENT:
        if (event.syswm.msg != nullptr && event.syswm.msg->subsystem == SDL_SYSWM_X11)
            translate_x_event(event.syswm.msg->msg.x11.event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!layer_x11_driver())
            translate_sdl_key(event.key);
        break;
    case SDL_MOUSEMOTION: {
        HWND window = layer_event_window(event.motion.windowID);
        if (window == nullptr)
            break;
        note_point(window, event.motion.x, event.motion.y);
        layer_pointer_moved_in_window();
        layer_post(window, WM_MOUSEMOVE, mouse_flags(event.motion.state),
                   MAKELONG(event.motion.x, event.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translate_button(event.button);
        break;
    case SDL_MOUSEWHEEL: {
        // As Windows sends it: the notches times WHEEL_DELTA in the high
        // word, + away from the user, and the pointer's screen point.
        HWND window = layer_event_window(event.wheel.windowID);
        if (window == nullptr)
            break;
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0)
            break;
        layer_post(window, WM_MOUSEWHEEL,
                   MAKELONG(mouse_flags(SDL_GetMouseState(nullptr, nullptr)), notches * WHEEL_DELTA),
                   MAKELONG(last_point.x, last_point.y));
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

void layer_pump_sdl()
{
    if (!layer_video_ready())
        return;
    // Windows destroyed from outside come on our own connection.
    layer_take_in_events();
    // One pump, then the queue: SDL_PollEvent would pump again for each event.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        translate(event);
}

// ---- the queue -------------------------------------------------------------------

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
    layer_new_frame();
    layer_pump_sdl();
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
        msg->time = layer_video_ready() ? SDL_GetTicks() : 0;
        msg->pt = last_point;
        if (remove & PM_REMOVE)
            quit_posted = false;
        return TRUE;
    }
    return FALSE;
}

static bool same_message(const MSG &a, const MSG &b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time;
}

// A key-down that types is followed by WM_CHAR with each character, next
// in the queue, as on Windows; its lParam is the key-down's. Every key
// message counts as translated, typing or not, as Windows answers.
BOOL TranslateMessage(const MSG *msg)
{
    if (msg == nullptr)
        return FALSE;
    const UINT m = msg->message;
    const BOOL key_message = m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
    if (m != WM_KEYDOWN)
        return key_message;
    for (auto it = key_characters.begin(); it != key_characters.end(); ++it) {
        if (!same_message(it->msg, *msg))
            continue;
        MSG character{};
        character.hwnd = msg->hwnd;
        character.message = WM_CHAR;
        character.lParam = msg->lParam;
        character.time = msg->time;
        character.pt = msg->pt;
        for (int i = it->count - 1; i >= 0; i--) {
            character.wParam = static_cast<WPARAM>(it->characters[i]);
            message_queue.push_front(character);
        }
        key_characters.erase(it);
        return TRUE;
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg)
{
    if (msg == nullptr)
        return 0;
    return layer_send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// What Windows' default procedure does with the messages a window forwards;
// everything else it answers with 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows answers nothing for a handle that is not a window.
    if (!layer_sdl_window(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ACTIVATE:
        // An activated window that is not minimised takes the keyboard focus.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && layer_sdl_window(window))
            layer_give_focus(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close, through the queue as Windows does.
        if (wParam == VK_F4 && (lParam & (1L << 29)))
            layer_post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are the system's own.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            layer_send(window, WM_CLOSE, 0, 0);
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
