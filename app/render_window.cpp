// Stand-in until the render window lands.
#include "app/render_window.h"
// Window state without a window: opening always returns false and leaves the handles null.
HWND main_window;
HDC device_context;
HGLRC render_context;
HINSTANCE app_instance;
unsigned char fullscreen_flag = 1;
PIXELFORMATDESCRIPTOR pixel_format;
const float light_ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float light_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// The final 1 makes this a positional light in GL, not a directional one.
const float light_position[4] = {0.0f, 0.0f, 2.0f, 1.0f};
// While this is empty, report_window_failure prints "unknown reason".
char render_window_error[256];
bool open_render_window(const char *, int, int, int, unsigned char) { return false; }
void close_render_window() {}
void resize_viewport(int, int) {}
bool init_render_state() { return true; }
