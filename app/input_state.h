#pragma once
// Input state kept by the window procedure.
#include "platform/platform.h"
#include "world/state.h"  // window_active: 1 while the window is not minimised, kept here

extern unsigned char key_down[256];  // 1 after a key-down message, by virtual-key code
// Key-down messages that found the key up, so far: a press and its release
// between two looks at key_down still count.
extern unsigned key_presses[256];
// The same presses as virtual-key codes in the order they came, for keys
// whose order matters: oldest first, -1 when none is left. When it is full
// the oldest press is dropped.
constexpr int key_press_queue_size = 64;
int take_key_press();
void clear_key_presses();
extern int mouse_x, mouse_y;         // client position of the last mouse move
extern int mouse_button[3];          // left, middle, right; nothing reads them

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The key's (or mouse button's) state at the moment of the call, whatever
// messages the window has had: 1 down, 0 up; key_released the complement.
int key_pressed(int virtual_key);
int key_released(int virtual_key);
