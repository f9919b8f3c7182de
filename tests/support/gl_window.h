#pragma once
// A visible window with a current OpenGL context, made through the platform
// layer's Win32 calls only, for tests that draw or read back pixels.
#include "platform/platform.h"

// Opens the window at the screen's top-left corner with a compatibility
// context current on it. False (and nothing left open) when there is no
// display or any step fails; gl_window_error() then says which.
bool open_gl_window(int width = 320, int height = 240);
void close_gl_window();

HWND gl_window();
HDC gl_window_dc();
HGLRC gl_window_context();
const char *gl_window_error();

// Takes every waiting message off the queue and hands it to the window's
// procedure (which records nothing), so the queue does not fill up.
void drain_gl_window_messages();
