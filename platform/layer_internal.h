#pragma once
// Shared between the layer's own files only; the program never includes it.
#include "platform/win32.h"

#include <cstddef>

struct SDL_Window;

// Calls that a test can make fail (platform/testing.h names them).
enum layer_call {
    call_RegisterClassA,
    call_CreateWindowExA,
    call_GetDC,
    call_ChoosePixelFormat,
    call_SetPixelFormat,
    call_wglCreateContext,
    call_wglMakeCurrent,
    call_CreateFileA,
    call_ReadFile,
    call_WriteFile,
    call_FlushFileBuffers,
    call_MoveFileExA,
    // File calls a test can make fail only as the nth file call of any kind.
    call_CloseHandle,
    call_GetFileSize,
    call_GetFileAttributesA,
    call_GetFinalPathNameByHandleA,
    call_DeleteFileA,
    call_FindFirstFileA,
    call_FindNextFileA,
    call_FindClose,
    layer_call_count
};

// testing.cpp: true when a test asked this call of the function to fail,
// or this file call to be the one of all file calls that fails.
bool layer_call_fails(layer_call call);
// The error a failing call reports: the test's choice, or the call's usual one.
DWORD layer_failure_error(layer_call call, DWORD usual);
// testing.cpp: true when Sleep should only record the pause.
bool layer_sleep_recorded(DWORD milliseconds);
// testing.cpp: most bytes one WriteFile may write, 0 for no limit.
DWORD layer_write_limit();
// testing.cpp: false when the real display size holds.
bool layer_screen_size_override(int *width, int *height);
// testing.cpp: true when a test made LoadLibraryA fail for this module.
bool layer_module_hidden(const char *module_name);

// Failures of the layer itself (no display, SDL errors) have their own error
// codes, each with a text that FormatMessageA gives back.
enum layer_error {
    layer_error_display = 1,
    layer_error_video,
    layer_error_window,
    layer_error_context,
    layer_error_make_current,
    layer_error_swap,
    layer_error_count
};
// errors.cpp: keeps the text for this kind and sets the last error to its code.
void layer_fail(layer_error kind, const char *format, ...) __attribute__((format(printf, 2, 3)));

// window.cpp: windows and their state.
SDL_Window *layer_sdl_window(HWND window);  // of a live window handle, or null
int layer_pixel_format(HWND window);        // 0: none set yet
void layer_set_pixel_format(HWND window, int format);
HWND layer_window_of_sdl_id(unsigned int sdl_id);
HWND layer_window_of_x(unsigned long x_window);
HWND layer_event_window(unsigned int sdl_id);  // id 0: the focus window's
bool layer_window_minimised(HWND window);
void layer_set_window_minimised(HWND window, bool minimised);
bool layer_window_origin_cached(HWND window, int *x, int *y);  // no round trip
LRESULT layer_send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void layer_give_focus(HWND window);
// Focus changes that the display reports; they post what Windows sends.
void layer_focus_gained(HWND window);
void layer_focus_lost(HWND window);
// A window's configure and reparent events (x, y relative to its parent).
void layer_window_configured(unsigned long x_window, int x, int y, int width, int height, bool synthetic);
void layer_window_reparented(unsigned long x_window, bool into_frame);
// Another client destroyed the window: the program is told to quit.
void layer_window_destroyed(unsigned long x_window);
bool layer_video_ready();
bool layer_x11_driver();  // key and focus events come as X events

// messages.cpp: the queue and SDL's events.
void layer_post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void layer_remove_messages(HWND window);
void layer_pump_sdl();

struct _XDisplay;

// input.cpp: the X connection of our own and the input state it keeps.
bool layer_open_input();  // false: the display cannot be reached
bool layer_has_x_input();
_XDisplay *layer_x_connection();  // null without one
void layer_take_in_events();  // what has reached the connection, no round trip
void layer_watch_window(unsigned long x_window);
// The first error code of the server's extension of that name, -1 without it.
int layer_x_first_error(const char *extension);
// Names a new window's class after the program and gives it the icon, as
// _NET_WM_ICON's cardinals (none: no icon); before it is shown.
void layer_name_window(unsigned long x_window, const uint32_t *icon, size_t icon_count);
bool layer_window_origin(unsigned long x_window, int *x, int *y);  // one round trip
// Asks the server to move and size the window, and takes in what the
// request caused: one round trip.
void layer_configure_now(unsigned long x_window, int x, int y, int width, int height);
void layer_new_frame();  // the pointer may be asked for again
// SDL saw the pointer move over a window: while a button is held the
// window's grab keeps that motion from our own connection, and a warp
// then gives no raw motion either.
void layer_pointer_moved_in_window();
void layer_round_trip_made();  // Xlib may now hold events that reached the socket

// keyboard.cpp: the layout in force, over the given connection.
union _XEvent;
void layer_open_keyboard(_XDisplay *display);
bool layer_keyboard_event(const _XEvent &event);  // true: a mapping or layout event, taken in
void layer_keyboard_mapping_changed();  // seen on another connection: read the keymap again
int layer_keyboard_group();  // the layout (XKB group) in force now, 0 to 3
int layer_vk_of_key(unsigned int keycode, int group);  // 0: no key the program can bind
// Keys that type or compose but stand for no key the program can bind
// come as this virtual key, as Windows sends keys it has no code for.
const int vk_unbound = 0xFF;
bool layer_key_types(unsigned int keycode, unsigned int state);  // a character or a dead key
// The Windows-1252 characters a press of the key types in this modifier
// and group state (an X event's state field), through the compose rules
// of the locale: none while a dead key waits, two where a dead key does
// not combine with the key after it. Returns how many.
int layer_chars_of_key(unsigned int keycode, unsigned int state, int chars[2]);
void layer_compose_reset();  // a dead key pressed before is forgotten
int layer_vk_of_scancode(int scancode);
