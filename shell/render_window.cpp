// The render window: class, border-less pop-up, pixel format, GL context and
// the fixed GL state that every frame relies on.
#include "shell/render_window.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "shell/input_state.h"
#include "world/textures.h"

HWND main_window;
HDC device_context;
HGLRC render_context;
HINSTANCE app_instance;
unsigned char fullscreen_flag = 1;
PIXELFORMATDESCRIPTOR pixel_format;
char render_window_error[256];
int zoom_factor = 3;

static const float light_ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
static const float light_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
static const float light_position[4] = {0.0f, 0.0f, 2.0f, 1.0f};

static const char class_name[] = "OpenGL";
static const DWORD window_ex_style = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
static const DWORD window_style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Filled by the first open that gets past the window creation, then kept.
static bool pixel_format_filled = false;
// The text of the last window asked for: a zoom switch's new window has it too.
static const char *window_title = "";
// Where a program whose window fits the screen opens its next one: centred
// in this work area (that of the monitor the last window was on).
static RECT opening_area;
static bool opening_in_area = false;

// Keeps "<step> failed: <the system's reason>" for the caller to show. Taken
// before anything is released, since releasing may change the last error.
static void note_failure(const char *step)
{
    DWORD code = GetLastError();
    char reason[200] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                   sizeof reason, nullptr);
    reason[sizeof reason - 1] = '\0';
    // System texts end in ".\r\n" on Windows; the reason goes inside a line.
    size_t n = strlen(reason);
    while (n > 0 && (reason[n - 1] == '\n' || reason[n - 1] == '\r' || reason[n - 1] == ' ' || reason[n - 1] == '.'))
        reason[--n] = '\0';
    if (n > 0)
        snprintf(render_window_error, sizeof render_window_error, "%s failed: %s", step, reason);
    else
        snprintf(render_window_error, sizeof render_window_error, "%s failed (error %lu)", step,
                 (unsigned long)code);
}

static bool close_and_fail(const char *step)
{
    note_failure(step);
    close_render_window();
    return false;
}

static void fill_pixel_format(int bits)
{
    memset(&pixel_format, 0, sizeof pixel_format);
    pixel_format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pixel_format.nVersion = 1;
    pixel_format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixel_format.iPixelType = PFD_TYPE_RGBA;
    pixel_format.cColorBits = (BYTE)bits;
    pixel_format.cDepthBits = 16;
    pixel_format.iLayerType = PFD_MAIN_PLANE;
}

bool open_render_window(const char *title, int width, int height, int bits, unsigned char fullscreen)
{
    render_window_error[0] = '\0';
    window_title = title;
    fullscreen_flag = fullscreen;
    app_instance = GetModuleHandleA(nullptr);

    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = window_proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = app_instance;
    // The program's own icon, resource 1 of its executable; the system's
    // where it has none.
    wc.hIcon = LoadIconA(app_instance, MAKEINTRESOURCEA(1));
    if (!wc.hIcon)
        wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = class_name;
    if (!RegisterClassA(&wc)) {
        // Nothing made yet, so nothing to release.
        note_failure("RegisterClassA");
        return false;
    }

    RECT WindowRect = {0, 0, width, height};
    AdjustWindowRectEx(&WindowRect, WS_POPUP, FALSE, window_ex_style);

    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    // Centred on the requested client size; each half truncates on its own,
    // and a window larger than the screen is not clamped.
    int x = screen_width / 2 - width / 2;
    int y = screen_height / 2 - height / 2;
    if (opening_in_area) {
        // Its top-left corner stays in the area even when the window is
        // bigger.
        x = opening_area.left + (opening_area.right - opening_area.left - width) / 2;
        y = opening_area.top + (opening_area.bottom - opening_area.top - height) / 2;
        x = x > opening_area.left ? x : opening_area.left;
        y = y > opening_area.top ? y : opening_area.top;
    }

    main_window = CreateWindowExA(window_ex_style, class_name, title, window_style, x, y,
                                  WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top,
                                  nullptr, nullptr, app_instance, nullptr);
    if (!main_window)
        return close_and_fail("CreateWindowExA");

    if (!pixel_format_filled) {
        fill_pixel_format(bits);
        pixel_format_filled = true;
    }

    device_context = GetDC(main_window);
    if (!device_context)
        return close_and_fail("GetDC");
    int format = ChoosePixelFormat(device_context, &pixel_format);
    if (format == 0)
        return close_and_fail("ChoosePixelFormat");
    if (!SetPixelFormat(device_context, format, &pixel_format))
        return close_and_fail("SetPixelFormat");
    render_context = wglCreateContext(device_context);
    if (!render_context)
        return close_and_fail("wglCreateContext");
    if (!wglMakeCurrent(device_context, render_context))
        return close_and_fail("wglMakeCurrent");

    ShowWindow(main_window, SW_SHOW);
    SetForegroundWindow(main_window);
    SetFocus(main_window);
    resize_viewport(width, height);

    if (!init_render_state()) {
        snprintf(render_window_error, sizeof render_window_error, "init_render_state failed: the textures could not be uploaded");
        close_render_window();
        return false;
    }
    return true;
}

// At a zoom, centred in the work area a program that fits the screen opens
// its window in.
static bool open_in_area(const char *title, int zoom, bool in_area, const RECT &area)
{
    opening_in_area = in_area;
    opening_area = area;
    return open_render_window(title, frame_width * zoom, frame_height * zoom, 16, fullscreen_flag);
}

bool window_fits_screen = false;
bool fullscreen_shown = false;

static screen_area area_of(HMONITOR monitor)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoA(monitor, &info))
        return screen_area{info.rcMonitor, info.rcWork};
    // No monitor to ask: the screen, as the system metrics give it.
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return screen_area{screen, screen};
}

screen_area window_screen()
{
    if (main_window)
        return area_of(MonitorFromWindow(main_window, MONITOR_DEFAULTTONEAREST));
    return area_of(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// Only a program that fits the screen asks which one it is.
static RECT work_area_for_window()
{
    return window_fits_screen ? window_screen().work : RECT{};
}

bool open_at_zoom(const char *title, int zoom)
{
    return open_in_area(title, zoom, window_fits_screen, work_area_for_window());
}

bool reopen_at_zoom(int zoom, int key)
{
    // The new window opens on the monitor the old one was on.
    const RECT area = work_area_for_window();
    zoom_factor = zoom;
    forget_presses_unheard();
    close_render_window();
    if (!open_in_area(window_title, zoom, window_fits_screen, area))
        return false;
    key_down[key] = 0;
    count_presses_unheard();
    return true;
}

void move_window_to_cursor()
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    if (zoom_factor >= 1 && zoom_factor <= 4)
        MoveWindow(main_window, cursor.x, cursor.y, frame_width * zoom_factor, frame_height * zoom_factor, TRUE);
    ShowCursor(TRUE);
}

void close_render_window()
{
    fullscreen_shown = false;
    if (render_context) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(render_context);
        render_context = nullptr;
    }
    if (device_context) {
        ReleaseDC(main_window, device_context);
        device_context = nullptr;
    }
    if (main_window) {
        DestroyWindow(main_window);
        main_window = nullptr;
    }
    UnregisterClassA(class_name, app_instance);
}

void resize_viewport(int width, int height)
{
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float aspect = (float)width / (float)height;
    gluPerspective(45.0, (double)aspect, (double)0.1f, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool init_render_state()
{
    if (!upload_textures())
        return false;
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    // Blue 229/255 reads back as exactly the key's 229, where 0.9 gives 230
    // on Mesa.
    glClearColor(colour_key[0] / 255.0f, colour_key[1] / 255.0f, colour_key[2] / 255.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLightfv(GL_LIGHT1, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, light_position);
    glEnable(GL_LIGHT1);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}
