// The window procedure and the key and mouse state it keeps.
#include "shell/input_state.h"

#include <cstring>

#include "shell/pad.h"

unsigned char key_down[256];
unsigned key_presses[256];
int mouse_x, mouse_y;
int mouse_button[3];
unsigned mouse_presses[3], mouse_releases[3];
POINT mouse_pressed_at[3], mouse_released_at[3];
int mouse_wheel_notches;
unsigned char window_active = 1;  // not minimised

unsigned keyboard_losses;
bool alt_keys_taken;
bool (*close_request_quits)();

// Oldest first; when full, the oldest goes.
template <typename item, int size>
struct ring_queue {
    item held[size];
    int first, count;
};

template <typename item, int size>
static void put(ring_queue<item, size> &queue, const item &value)
{
    if (queue.count == size) {
        queue.first = (queue.first + 1) % size;
        --queue.count;
    }
    queue.held[(queue.first + queue.count) % size] = value;
    ++queue.count;
}

template <typename item, int size>
static bool take(ring_queue<item, size> &queue, item *value)
{
    if (queue.count == 0)
        return false;
    *value = queue.held[queue.first];
    queue.first = (queue.first + 1) % size;
    --queue.count;
    return true;
}

struct typed_char {
    unsigned char code;
    unsigned after_press;
};

static ring_queue<key_press, key_press_queue_size> presses;
static ring_queue<typed_char, typed_queue_size> typed;
static unsigned presses_queued;

bool take_press(key_press *press) { return take(presses, press); }

int take_key_press()
{
    key_press press;
    return take(presses, &press) ? press.key : -1;
}

int take_typed_char(unsigned before_press)
{
    // The press that typed a character came before it: a character typed
    // before press p came after press p - 1 or earlier.
    if (typed.count == 0 || typed.held[typed.first].after_press >= before_press)
        return -1;
    typed_char c;
    take(typed, &c);
    return c.code;
}

static void queue_press(int virtual_key, unsigned char modifiers)
{
    put(presses, key_press{virtual_key, modifiers, ++presses_queued});
}

// The modifiers as the key messages so far leave them.
static unsigned char modifiers_held()
{
    return static_cast<unsigned char>((key_down[VK_SHIFT] ? press_shift : 0) | (key_down[VK_CONTROL] ? press_ctrl : 0));
}

static void count_press(int virtual_key)
{
    ++key_presses[virtual_key];
    queue_press(virtual_key, modifiers_held());
}

static void queue_button(int virtual_key, int index, WPARAM held)
{
    if (!mouse_button[index])
        queue_press(virtual_key, static_cast<unsigned char>(((held & MK_SHIFT) ? press_shift : 0) |
                                                            ((held & MK_CONTROL) ? press_ctrl : 0)));
    mouse_button[index] = 1;
}

bool pressed_since(int virtual_key, unsigned *seen)
{
    const bool pressed = key_presses[virtual_key] != *seen;
    *seen = key_presses[virtual_key];
    return pressed;
}

static void set_key(WPARAM virtual_key, unsigned char down)
{
    // The system keeps key codes below 256; anything larger has no entry.
    if (virtual_key >= 256)
        return;
    // A key-down that finds the key down is the keyboard's repeat.
    if (down && !key_down[virtual_key])
        count_press(static_cast<int>(virtual_key));
    key_down[virtual_key] = down;
}

// A button's message: its state, the count, and where.
static void note_button(int button, bool down, LPARAM lParam)
{
    const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    mouse_button[button] = down ? 1 : 0;
    ++(down ? mouse_presses : mouse_releases)[button];
    (down ? mouse_pressed_at : mouse_released_at)[button] = at;
}

// What the wheel turned short of a notch, for the next message.
static int wheel_delta;

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The high word is the minimised flag and alone decides whether
        // frames are composed. A window that is no longer active hears no
        // more key-ups, so no key counts as down; one still held comes back
        // with its next auto-repeat.
        window_active = HIWORD(wParam) == 0 ? 1 : 0;
        if (LOWORD(wParam) == WA_INACTIVE) {
            memset(key_down, 0, sizeof key_down);
            ++keyboard_losses;
        }
        return 0;
    case WM_SYSCOMMAND:
        // Keep the screen saver and the monitor power-down away. The whole
        // wParam is compared: its low four bits are not masked off.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    case WM_CLOSE:
        if (!close_request_quits || close_request_quits())
            PostQuitMessage(0);
        return 0;
    case WM_CHAR:
        if (wParam < 256)
            put(typed, typed_char{static_cast<unsigned char>(wParam), presses_queued});
        return 0;
    case WM_KEYDOWN:
        set_key(wParam, 1);
        return 0;
    case WM_SYSKEYDOWN:
        // F10 and keys pressed with Alt, into the queue alone, for a program
        // that takes them: key_down never sees a system key. Bit 29: Alt is
        // held (F10 comes without it); bit 30: a repeat. The default
        // procedure still sees it, for Alt+F4.
        if (alt_keys_taken && wParam < 256 && wParam != VK_MENU && !(lParam & (1L << 30)))
            queue_press(static_cast<int>(wParam),
                        static_cast<unsigned char>(modifiers_held() | ((lParam & (1L << 29)) ? press_alt : 0)));
        // F10 is the program's menu key: the system's menu mode stays away.
        if (alt_keys_taken && wParam == VK_F10)
            return 0;
        break;
    case WM_SYSKEYUP:
        if (alt_keys_taken && wParam == VK_F10)
            return 0;
        break;
    case WM_SYSCHAR:
        if (alt_keys_taken)
            return 0;
        break;
    case WM_KEYUP:
        set_key(wParam, 0);
        return 0;
    case WM_SIZE:
        // The frame is always drawn at the zoom chosen with F1-F4.
        return 0;
    case WM_MOUSEMOVE:
        mouse_x = LOWORD(lParam);
        mouse_y = HIWORD(lParam);
        return 0;
    case WM_LBUTTONDOWN: queue_button(VK_LBUTTON, 0, wParam); note_button(0, true, lParam); return 0;
    case WM_LBUTTONUP: note_button(0, false, lParam); return 0;
    case WM_MBUTTONDOWN: queue_button(VK_MBUTTON, 1, wParam); note_button(1, true, lParam); return 0;
    case WM_MBUTTONUP: note_button(1, false, lParam); return 0;
    case WM_RBUTTONDOWN: queue_button(VK_RBUTTON, 2, wParam); note_button(2, true, lParam); return 0;
    case WM_RBUTTONUP: note_button(2, false, lParam); return 0;
    case WM_MOUSEWHEEL:
        wheel_delta += static_cast<short>(HIWORD(wParam));
        mouse_wheel_notches += wheel_delta / WHEEL_DELTA;
        wheel_delta %= WHEEL_DELTA;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int key_pressed(int virtual_key)
{
    // The system knows no pad as keys: the pads' own state says.
    if (is_pad_key(virtual_key))
        return pad_key_down(virtual_key) ? 1 : 0;
    // The most significant bit: down at the moment of the call.
    return (GetAsyncKeyState(virtual_key) & 0x8000) ? 1 : 0;
}

void press_pad_key(int virtual_key)
{
    // A pad's control stands alone: a key held on the keyboard meanwhile
    // is no modifier of it.
    ++key_presses[virtual_key];
    queue_press(virtual_key, 0);
}

int key_released(int virtual_key)
{
    return key_pressed(virtual_key) ? 0 : 1;
}

// The mouse buttons' codes lie below the first key's.
static constexpr int first_key_code = VK_BACK;

void forget_presses_unheard()
{
    // GetAsyncKeyState's low bit: pressed since the last call for that key.
    for (int key = first_key_code; key < 256; ++key)
        GetAsyncKeyState(key);
}

void count_presses_unheard()
{
    for (int key = first_key_code; key < 256; ++key)
        if (GetAsyncKeyState(key) & 1)
            count_press(key);
}
