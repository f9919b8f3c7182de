#pragma once
// Input state kept by the window procedure.
#include "platform/platform.h"

extern unsigned char window_active;  // 1 while the window is not minimised

extern unsigned char key_down[256];  // 1 after a key-down message, by virtual-key code
// Key-down messages that found the key up, so far: a press and its release
// between two looks at key_down still count.
extern unsigned key_presses[256];
// Whether the key was pressed since *seen was taken from key_presses; takes
// it again.
bool pressed_since(int virtual_key, unsigned *seen);
// The same presses in the order they came, for keys whose order matters,
// oldest first; when the queue is full the oldest press is dropped. It
// holds besides what key_presses counts the mouse buttons, and for a
// program that takes them the system keys (F10, and keys pressed with Alt,
// which Windows hands over as such and which leave key_down and
// key_presses alone), with the modifier keys held at each press.
constexpr int key_press_queue_size = 64;
enum press_modifier : unsigned char { press_shift = 1, press_ctrl = 2, press_alt = 4 };
struct key_press {
    int key;                  // the virtual-key code; VK_LBUTTON, VK_RBUTTON, VK_MBUTTON for the buttons
    unsigned char modifiers;  // press_modifier bits
    unsigned number;          // presses queued so far, this one included
};
// False when none is left.
bool take_press(key_press *press);
// The key of the next press alone, -1 when none is left.
int take_key_press();
// Whether the program takes the system keys; the characters typed with
// Alt then make no menu beep.
extern bool alt_keys_taken;
// Characters typed, as WM_CHAR hands them (Windows-1252, with 8 for
// Backspace, 13 for Enter, 27 for Escape), oldest first: -1 when none is
// left. When it is full the oldest is dropped. With before_press, only a
// character typed before that press (its key_press number) is taken; one
// typed by it or later stays, and -1 says so.
constexpr int typed_queue_size = 64;
int take_typed_char(unsigned before_press = ~0u);
// Times the window lost the keyboard, its own zoom switches included: no
// key is down by the messages after it.
extern unsigned keyboard_losses;
// Asked on a close request (the window manager's, Alt+F4); null or true:
// the program quits.
extern bool (*close_request_quits)();
extern int mouse_x, mouse_y;         // client position of the last mouse move
// Left, middle, right: 1 while down by the messages. Nothing reads them:
// the programs poll the buttons with key_pressed.
extern int mouse_button[3];
// Left, middle, right: presses and releases by the messages so far, and the
// client point of the last of each, so that a click made between two looks
// still counts where it was made.
extern unsigned mouse_presses[3], mouse_releases[3];
extern POINT mouse_pressed_at[3], mouse_released_at[3];
// Notches of the wheel turned so far: + away from the player, - toward.
extern int mouse_wheel_notches;

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The key's (or mouse button's) state at the moment of the call, whatever
// messages the window has had: 1 down, 0 up. key_released, the complement,
// completes the pair; no program calls it.
int key_pressed(int virtual_key);
// A pad's control that went down (shell/pad.h), counted and queued as a
// key-down message is, with no modifier.
void press_pad_key(int virtual_key);
int key_released(int virtual_key);

// While the program has no window (a zoom switch closes one and opens the
// next), key presses reach no window procedure. forget_presses_unheard
// starts the count, and count_presses_unheard takes each key pressed since
// as a key-down message would count it, in key_presses and the queue of
// presses: it acts once. Keys pressed together come in the order of their
// codes.
void forget_presses_unheard();
void count_presses_unheard();
