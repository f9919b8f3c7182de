// uda's M under window managers that grant, alter or refuse the move, and
// answer a refusal with the real place or with nothing, and under none:
// the window ends where the manager put it, and the crosshair, mapped
// through the window's place, stays on the pointer. Real X input.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "support/window_manager.h"
#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first
const int zoom = 3;

class window_place : public ::testing::Test {
  protected:
    x_session s;
    window_manager wm;

    void SetUp() override
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        ASSERT_TRUE(x_start_program(s));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 320 * zoom, 240 * zoom)) << x_program_stderr(s);
    }
    void TearDown() override
    {
        wm_stop(wm);
        x_end(s);
    }

    bool window_at(int x, int y)
    {
        int wx, wy, w, h;
        return x_window_geometry(s, &wx, &wy, &w, &h) && wx == x && wy == y;
    }

    // The pointer over frame pixel (fx, fy) of the window where the server
    // has it: the crosshair must be drawn there.
    bool crosshair_follows(int fx, int fy)
    {
        int left, top, w, h;
        if (!x_window_geometry(s, &left, &top, &w, &h))
            return false;
        x_move_pointer(s, left + fx * zoom + zoom / 2, top + (239 - fy) * zoom + zoom / 2);
        return x_wait_until(s, 2000, [&] { return x_crosshair_shown(s, zoom, fx, fy); });
    }
};

TEST_F(window_place, m_and_the_crosshair_follow_where_the_window_manager_puts_the_window)
{
    enum manager { none, grants, alters, refuses_and_says, refuses_silently };
    const struct {
        const char *what;
        manager who;
    } cases[] = {
        {"no window manager", none},
        {"a manager that grants the move", grants},
        {"a manager that moves it elsewhere", alters},
        {"a manager that refuses and sends the real place", refuses_and_says},
        {"a manager that refuses and says nothing", refuses_silently},
    };
    // Each case starts from where the last one left the window, and sends
    // the pointer somewhere new for M.
    int spot = 0;
    for (const auto &c : cases) {
        wm_stop(wm);
        if (c.who != none) {
            ASSERT_TRUE(wm_start(wm, s.display_name, static_cast<wm_answer>(c.who - 1))) << c.what;
        }
        int left, top, w, h;
        ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h)) << c.what;
        const int px = 30 + 20 * spot, py = 20 + 10 * spot;
        ++spot;
        x_move_pointer(s, px, py);
        x_tap_key(s, XK_m);
        int want_x = px, want_y = py;
        if (c.who == alters) {
            want_x += wm_offset_x;
            want_y += wm_offset_y;
        } else if (c.who == refuses_and_says || c.who == refuses_silently) {
            want_x = left;
            want_y = top;
        }
        if (c.who == refuses_and_says || c.who == refuses_silently)
            x_pause(s, 400);  // long enough for the move to have been seen
        EXPECT_TRUE(x_wait_until(s, 2000, [&] { return window_at(want_x, want_y); }))
            << c.what << ": the window is not at " << want_x << "," << want_y;
        // Held M moves the window on every pass: it must be up before the
        // pointer goes into the window.
        x_pause(s, 300);
        const struct {
            int fx, fy;
        } points[] = {{40, 200}, {300, 20}, {160, 120}};
        for (const auto &p : points)
            EXPECT_TRUE(crosshair_follows(p.fx, p.fy)) << c.what << ": no crosshair at frame pixel " << p.fx << ","
                                                       << p.fy;
    }
    EXPECT_TRUE(x_running(s));
    EXPECT_EQ("", x_program_stderr(s));
}

}  // namespace
