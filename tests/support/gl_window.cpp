// The GL test window: its own class, so it never clashes with the program's.
#include "support/gl_window.h"

#include <cstdio>

static const char test_class_name[] = "uda test GL window";
// Null means not held, which lets close_gl_window() undo an opening that stopped at any step.
static HWND window = nullptr;
static HDC dc = nullptr;
static HGLRC context = nullptr;
static char error_text[256] = "";

// The default procedure would destroy the window on WM_CLOSE and leave the handles here stale, so
// the request is swallowed and destruction is left to close_gl_window().
static LRESULT CALLBACK test_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

static bool fail(const char *step)
{
    char reason[200] = "";
    // The error code is read before the cleanup, whose own Win32 calls could overwrite it. If the
    // system has no text for the code, reason stays empty.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, reason,
                   sizeof reason, nullptr);
    snprintf(error_text, sizeof error_text, "%s failed: %s", step, reason);
    close_gl_window();
    return false;
}

bool open_gl_window(int width, int height)
{
    // A second opening starts from nothing; a class still registered under this name would make
    // RegisterClassA fail.
    close_gl_window();
    error_text[0] = '\0';
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    // The window keeps one device context for its whole life, so the pixel format and the GL
    // context stay with the same dc.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = test_window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = test_class_name;
    if (!RegisterClassA(&wc))
        return fail("RegisterClassA");
    window = CreateWindowExA(0, test_class_name, "uda GL test", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             instance, nullptr);
    if (!window)
        return fail("CreateWindowExA");
    dc = GetDC(window);
    if (!dc)
        return fail("GetDC");
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 16;
    int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0)
        return fail("ChoosePixelFormat");
    // This has to precede wglCreateContext, which makes a context to suit the pixel format already
    // set on the dc.
    if (!SetPixelFormat(dc, format, &pfd))
        return fail("SetPixelFormat");
    context = wglCreateContext(dc);
    if (!context)
        return fail("wglCreateContext");
    if (!wglMakeCurrent(dc, context))
        return fail("wglMakeCurrent");
    ShowWindow(window, SW_SHOW);
    glViewport(0, 0, width, height);
    return true;
}

// Undoes the opening in reverse: the context is made not current before it is deleted, the dc is
// released while its window exists, and the class goes last because it cannot be unregistered
// while a window uses it. Handles are nulled, so calling this twice, or with nothing open, does no
// harm.
void close_gl_window()
{
    if (context) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        context = nullptr;
    }
    if (dc) {
        ReleaseDC(window, dc);
        dc = nullptr;
    }
    if (window) {
        DestroyWindow(window);
        window = nullptr;
    }
    UnregisterClassA(test_class_name, GetModuleHandleA(nullptr));
}

HWND gl_window() { return window; }
HDC gl_window_dc() { return dc; }
HGLRC gl_window_context() { return context; }
const char *gl_window_error() { return error_text; }

void drain_gl_window_messages()
{
    MSG msg;
    // The null window filter takes messages of the calling thread's other windows too. WM_QUIT
    // belongs to no window, so it is removed without being dispatched.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT)
            DispatchMessageA(&msg);
}
