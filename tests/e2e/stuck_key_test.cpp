// No key acts while it is up: a key let go while no window of the program
// has the keyboard focus (during a zoom switch, or while another client's
// window has it) must not stay down. Driven by real X input.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>

#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

class stuck_key : public ::testing::Test {
  protected:
    x_session s;
    int left = 0, top = 0, zoom = 3;
    bool keymap_changed = false;  // TearDown puts the us keymap back

    void SetUp() override
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        ASSERT_TRUE(x_start_program(s));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);
        locate();
    }
    void TearDown() override
    {
        for (unsigned long key : {XK_Prior, XK_Up, XK_F2})
            x_key(s, key, false);
        if (keymap_changed) {
            EXPECT_TRUE(x_run_keymap_tool(s.display_name, {"setxkbmap", "us"}));
        }
        x_end(s);
    }

    void locate()
    {
        int w, h;
        ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h));
        zoom = w / 320;
    }

    // The cube's width along frame row 120, where no HUD line reaches.
    int cube_width()
    {
        x_picture row;
        if (!x_grab_area(s, 0, (239 - 120) * zoom, 320 * zoom, 1, &row))
            return -1;
        int n = 0;
        for (int x = 0; x < 320; ++x) {
            unsigned char p[3];
            x_pixel(row, x * zoom, 0, p);
            n += p[0] != 0 || p[2] != 0;  // the backdrop is green only
        }
        return n;
    }

    void expect_page_up_let_go(int width);

    x_picture cube_area()
    {
        x_picture area;
        x_grab_area(s, 100 * zoom, 80 * zoom, 120 * zoom, 80 * zoom, &area);
        return area;
    }

    // Milliseconds for the crosshair to follow the pointer over `moves`
    // spots right of the cube, each found drawn before the next move; -1
    // when one never shows. A pass that pauses 100 ms for a held key makes
    // each spot take that long.
    long follow_pointer(int moves)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < moves; ++i) {
            const int fx = 250 + (i % 2) * 30, fy = 140 + (i % 5) * 12;
            const int wx = fx * zoom + zoom / 2, wy = (239 - fy) * zoom + zoom / 2;
            x_move_pointer(s, left + wx, top + wy);
            const int cx = (int)((float)wx / (float)(320 * zoom) * 320.0f);
            const int cy = (int)((float)(240 * zoom - wy) / (float)(240 * zoom) * 240.0f);
            if (!x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, zoom, cx, cy); }))
                return -1;
        }
        return (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

// Twenty spots at a pause of 100 ms each would take two seconds.
const int spots = 20;
const long quick_ms = 1000;

// After Page Up is let go, the cube at `width` grows no more and the frames
// no longer pause for it.
void stuck_key::expect_page_up_let_go(int width)
{
    x_pause(s, 300);
    EXPECT_EQ(cube_width(), width) << "the cube still grows";
    const long after = follow_pointer(spots);
    ASSERT_GE(after, 0) << "the crosshair never followed the pointer";
    EXPECT_LT(after, quick_ms) << "each frame still pauses for Page Up";
    EXPECT_TRUE(x_running(s));
}

TEST_F(stuck_key, page_up_let_go_during_a_zoom_switch_stops_growing_the_cube)
{
    ASSERT_GE(follow_pointer(spots), 0) << "the crosshair never followed the pointer";
    const int at_rest = cube_width();
    ASSERT_GT(at_rest, 0);

    x_key(s, XK_Prior, true);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return cube_width() > at_rest; })) << "Page Up did not grow the cube";
    const Window old_window = s.window;
    x_key(s, XK_F2, true);
    // Let Page Up go once the old window has gone, before the new one has
    // the focus: its key-up reaches no window of the program.
    XWindowAttributes attributes;
    ASSERT_TRUE(x_wait_until(s, 5000, [&] { return !XGetWindowAttributes(s.display, old_window, &attributes); }));
    x_key(s, XK_Prior, false);
    x_key(s, XK_F2, false);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 640, 480)) << x_program_stderr(s);
    locate();

    // Grown by a few steps, the cube is far from its largest size (2.5):
    // a stuck Page Up would keep growing it for another second. Watched for
    // three steps' worth of time.
    int width = 0;
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return (width = cube_width()) > 0; })) << "no frame in the new window";
    expect_page_up_let_go(width);
}

TEST_F(stuck_key, up_let_go_in_another_client_s_window_stops_the_spin)
{
    const x_picture still = cube_area();
    x_key(s, XK_Up, true);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return cube_area().rgb != still.rgb; })) << "Up did not spin the cube";

    // A window of the test's own takes the focus, Up is let go there, and
    // the focus comes back, as a window manager would hand it over.
    Window other = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(s.display, other, StructureNotifyMask);
    XMapWindow(s.display, other);
    XEvent event;
    do
        XNextEvent(s.display, &event);
    while (event.type != MapNotify || event.xmap.window != other);
    XSetInputFocus(s.display, other, RevertToParent, CurrentTime);
    x_key(s, XK_Up, false);
    XSetInputFocus(s.display, s.window, RevertToParent, CurrentTime);
    XSync(s.display, False);

    const long after = follow_pointer(spots);
    ASSERT_GE(after, 0) << "the crosshair never followed the pointer";
    EXPECT_LT(after, quick_ms) << "each frame still pauses for Up";
    XDestroyWindow(s.display, other);
    EXPECT_TRUE(x_running(s));
}

// The keymap changes while Page Up is held, and its key code then stands
// for a key nothing binds: its release still lets go of Page Up.
TEST_F(stuck_key, page_up_held_across_a_keymap_change_stops_when_let_go)
{
    ASSERT_GE(follow_pointer(spots), 0) << "the crosshair never followed the pointer";
    const int at_rest = cube_width();
    ASSERT_GT(at_rest, 0);
    const unsigned int code = XKeysymToKeycode(s.display, XK_Prior);
    x_key_code(s, code, true);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return cube_width() > at_rest; })) << "Page Up did not grow the cube";
    keymap_changed = true;
    ASSERT_TRUE(x_change_keymap(s, {"xmodmap", "-e", "keycode " + std::to_string(code) + " = x"}));
    x_key_code(s, code, false);

    // The keymap change reaches the program first, and on a busy machine
    // its key-up may come a few frames late: half a second for it, still far
    // short of the 1.3 s a stuck key needs to grow the cube to its largest,
    // then watched for three steps' worth of time, as above.
    x_pause(s, 500);
    const int width = cube_width();
    expect_page_up_let_go(width);
}

}  // namespace
