#pragma once
// Game pads through XInput, found at run time: xinput1_4.dll, else
// xinput1_3.dll, else xinput9_1_0.dll, so that the program starts where
// the system has none. Users 0 to 3, XInput's own indices.
#include "platform/platform.h"

constexpr int pad_count = 4;

// One pad as XInput gives it: XINPUT_GAMEPAD_* buttons, sticks from -32768
// to 32767 with y up, triggers 0-255.
struct pad_state {
    bool connected;
    WORD buttons;
    BYTE left_trigger, right_trigger;
    SHORT left_x, left_y, right_x, right_y;
};

// Finds XInput; false: none, and every pad reads as not connected.
bool open_pads();
// The module in use ("xinput1_4.dll"), or "" without one.
const char *pads_module();
pad_state read_pad(int user);
// Both motors for this long, then still again (stop_rumble_when_due, each
// frame). Speeds 0-65535: low is the heavy motor, high the light one.
void rumble_pad(int user, WORD low, WORD high, int milliseconds);
void stop_rumble_when_due();
void close_pads();

// The pads' controls as keys, VK_GAMEPAD_* (the sticks' and triggers' past
// a dead zone), pressed and let go as the pads move: read_pad_keys, each
// frame, hands each control that went down to `press`, and key_pressed
// answers for them from then on. A pad unplugged lets go of all its
// controls. Pads that are not plugged in are looked for twice a second.
constexpr int first_pad_key = VK_GAMEPAD_A, last_pad_key = VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT;
inline bool is_pad_key(int virtual_key) { return virtual_key >= first_pad_key && virtual_key <= last_pad_key; }
void read_pad_keys(void (*press)(int virtual_key));
bool pad_key_down(int virtual_key);
bool any_pad_key_down();
// The pad a control last went down on, -1 before any.
int last_pad_used();
// The look stick past its dead zone, of the pad last used or else another,
// -1 to 1 with y up; 0, 0 at rest.
void pad_look_stick(float *x, float *y);
// The sticks swapped, for players who move with the right thumb: the left
// stick looks and the right one gives the LStick controls (and the left
// the RStick ones).
void swap_pad_sticks(bool swapped);
bool pad_sticks_swapped();
