#pragma once
// Shared between the layer's own files only; the program never includes it.
#include "platform/win32.h"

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
    layer_call_count
};

// testing.cpp: true when a test asked this call of the function to fail.
bool layer_call_fails(layer_call call);
// testing.cpp: true when Sleep should only record the pause.
bool layer_sleep_recorded(DWORD milliseconds);
// testing.cpp: most bytes one WriteFile may write, 0 for no limit.
DWORD layer_write_limit();
// testing.cpp: false when the real display size holds.
bool layer_screen_size_override(int *width, int *height);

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
// files.cpp: keeps the text for this kind and sets the last error to its code.
void layer_fail(layer_error kind, const char *format, ...) __attribute__((format(printf, 2, 3)));

// window.cpp: the SDL window of a live window handle, or null.
SDL_Window *layer_sdl_window(HWND window);
// window.cpp: the pixel format set on a live window (0: none yet).
int layer_pixel_format(HWND window);
void layer_set_pixel_format(HWND window, int format);
