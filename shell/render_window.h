#pragma once
// The render window, its pixel format, GL context and fixed GL state, the
// zoom it is opened at, and the moves the programs' keys make of it.
#include "platform/platform.h"

extern HWND main_window;
extern HDC device_context;
extern HGLRC render_context;
extern HINSTANCE app_instance;
extern unsigned char fullscreen_flag;
extern PIXELFORMATDESCRIPTOR pixel_format;

// 1..4, F1-F4: the window is 320 x 240 times this, and the frame is shown
// at it.
extern int zoom_factor;

// What the last failed open_render_window could not do, e.g.
// "CreateWindowExA failed: no display"; empty after a good open.
extern char render_window_error[256];

// One monitor, in screen pixels: all of it, and what panels and task bars
// leave of it.
struct screen_area {
    RECT monitor;
    RECT work;
};

// The monitor the render window is on (the nearest one); with no window,
// the primary monitor, where a new window opens.
screen_area window_screen();

// A program whose window stays on the screen (its record says so): the
// window opens centred in its monitor's work area rather than on the
// screen, and the zooms it takes are those that fit.
extern bool window_fits_screen;

// Set while the window covers its whole monitor (shell/screen.h makes it
// so); a closed window is a window again.
extern bool fullscreen_shown;

bool open_render_window(const char *title, int width, int height, int bits, unsigned char fullscreen);

// The window at zoom 1..4 (320 x 240 times the zoom) with the program's
// title, which a zoom switch keeps.
bool open_at_zoom(const char *title, int zoom);
void close_render_window();
void resize_viewport(int width, int height);
bool init_render_state();

// A zoom switch: zoom_factor set, the window closed and opened again at
// the new size, and the key that asked for it taken as up. The maps, frame
// layers and settings stay; the textures are uploaded to the new context.
// False when the new window cannot be opened: the program must then end.
bool reopen_at_zoom(int zoom, int key);

// The window's top-left corner to the cursor, at the zoomed frame size,
// then the cursor shown.
void move_window_to_cursor();
