#pragma once
// The render window, its pixel format, GL context and fixed GL state.
#include "platform/platform.h"

extern HWND main_window;
extern HDC device_context;
extern HGLRC render_context;
extern HINSTANCE app_instance;
extern unsigned char fullscreen_flag;
extern PIXELFORMATDESCRIPTOR pixel_format;
extern const float light_ambient[4];
extern const float light_diffuse[4];
extern const float light_position[4];

// What the last failed open_render_window could not do, e.g.
// "CreateWindowExA failed: no display"; empty after a good open.
extern char render_window_error[256];

bool open_render_window(const char *title, int width, int height, int bits, unsigned char fullscreen);

// The program's window at zoom 1..4 (320 x 240 times the zoom), titled
// render_window_title.
bool open_at_zoom(int zoom);
extern const char *render_window_title;  // "UDA"
void close_render_window();
void resize_viewport(int width, int height);
bool init_render_state();
