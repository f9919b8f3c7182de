// Pointer warps, as automation and remote-desktop tools make them: the
// server moves the pointer without any raw motion, so only the events the
// layer selects can say where it went. Both the layer on its own window and
// the real program are checked, with nothing but XWarpPointer moving the
// pointer, inside and outside the windows.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/message_log.h"
#include "support/x_session.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <string>

namespace {

void warp(Display *display, int x, int y)
{
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
}

// ---- the layer -------------------------------------------------------------------

class layer_warp : public ::testing::Test {
protected:
    Display *x = nullptr;
    HWND window = nullptr;

    void SetUp() override
    {
        x = XOpenDisplay(nullptr);
        if (!x)
            GTEST_SKIP() << "no X display";
        warp(x, 1000, 900);
        WNDCLASSA wc{};
        wc.lpfnWndProc = message_log::logging_proc;
        wc.lpszClassName = message_log::class_name;
        ASSERT_NE(RegisterClassA(&wc), 0);
        window = CreateWindowExA(0, message_log::class_name, "uda warp test", WS_POPUP, 100, 50, 200, 150,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        // The window mapped and the start position asked for: from here on
        // only events can tell the layer of a move.
        ASSERT_TRUE(cursor_reaches(1000, 900));
    }

    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        UnregisterClassA(message_log::class_name, GetModuleHandleA(nullptr));
        if (x)
            XCloseDisplay(x);
    }

    // Passes of a frame loop until GetCursorPos says x, y, for up to two seconds.
    bool cursor_reaches(int want_x, int want_y)
    {
        for (int waited = 0; waited < 2000; waited += 5) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            POINT point{};
            if (GetCursorPos(&point) && point.x == want_x && point.y == want_y)
                return true;
            usleep(5000);
        }
        return false;
    }
};

TEST_F(layer_warp, get_cursor_pos_follows_every_warp)
{
    // The window covers 100..299 x 50..199.
    const struct {
        const char *what;
        int x, y;
    } cases[] = {
        {"outside into the window", 150, 100},
        {"within the window", 290, 60},
        {"out of the window", 600, 500},
        {"outside to outside", 20, 700},
        {"outside to the window's corner", 100, 50},
        {"to the window's last pixel", 299, 199},
        {"just past it", 300, 200},
    };
    for (const auto &c : cases) {
        warp(x, c.x, c.y);
        EXPECT_TRUE(cursor_reaches(c.x, c.y)) << c.what << ": " << c.x << "," << c.y;
    }
}

// ---- the program -----------------------------------------------------------------

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first
const int zoom = 3;

class program_warp : public ::testing::Test {
protected:
    x_session s;

    void SetUp() override
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        warp(s.display, 5, 5);
        ASSERT_TRUE(x_start_program(s));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 320 * zoom, 240 * zoom)) << x_program_stderr(s);
    }
    void TearDown() override { x_end(s); }

    bool window_at(int x, int y)
    {
        int wx, wy, w, h;
        return x_window_geometry(s, &wx, &wy, &w, &h) && wx == x && wy == y;
    }
};

TEST_F(program_warp, crosshair_and_m_follow_warped_pointer)
{
    // Another program's window that takes the pointer's motion, as most do:
    // the server then tells nobody else of a warp within it. Clear of the
    // program's window in every place the rows below put that.
    Window other = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 880, 150, 130, 0, 0, 0);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(s.display, other, CWOverrideRedirect, &attributes);
    XSelectInput(s.display, other, PointerMotionMask);
    XMapWindow(s.display, other);
    XSync(s.display, False);

    enum place { in_window, on_root, in_other };
    // Frame pixels are counted from the bottom left. Rows that land outside
    // the window name a screen point; M then brings the window to it.
    const struct {
        const char *what;
        place where;
        int a, b;  // in the window: frame pixel; elsewhere: screen point
        bool press_m;
    } cases[] = {
        {"into the window", in_window, 40, 200, false},
        {"within it", in_window, 300, 20, false},
        {"within it, then M", in_window, 160, 120, true},
        {"within another program's window, then M", in_other, 60, 950, true},
        {"outside, then M", on_root, 30, 40, true},
        {"into the moved window", in_window, 10, 230, false},
        {"outside again, then M", on_root, 250, 180, true},
    };
    for (const auto &c : cases) {
        int left, top, w, h;
        ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h)) << c.what;
        const bool inside = c.where == in_window;
        const int sx = inside ? left + c.a * zoom + zoom / 2 : c.a;
        const int sy = inside ? top + (239 - c.b) * zoom + zoom / 2 : c.b;
        if (c.where == in_other) {
            // Into it first: leaving the program's window is seen, the
            // second warp is not.
            warp(s.display, sx + 20, sy + 20);
            x_pause(s, 100);
        }
        warp(s.display, sx, sy);
        if (inside) {
            EXPECT_TRUE(x_wait_until(s, 2000, [&] { return x_crosshair_shown(s, zoom, c.a, c.b); }))
                << c.what << ": no crosshair at frame pixel " << c.a << "," << c.b;
        }
        if (c.press_m) {
            x_tap_key(s, XK_m);
            EXPECT_TRUE(x_wait_until(s, 2000, [&] { return window_at(sx, sy); }))
                << c.what << ": the window's corner is not at " << sx << "," << sy;
            // M moves the window on every pass while it is down: the release
            // must be in before the next warp, or the window follows it.
            x_pause(s, 300);
        }
    }
    EXPECT_TRUE(x_running(s));
    EXPECT_EQ("", x_program_stderr(s));
    XDestroyWindow(s.display, other);
}

}  // namespace
