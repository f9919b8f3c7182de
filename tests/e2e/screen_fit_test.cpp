// uda_walk on screens of every size, each a virtual X server of its own:
// a small laptop, one with a panel, a desktop, a 4K monitor and two RandR
// monitors side by side. The window starts inside the work area at the
// biggest zoom up to 3 that fits and stays inside it after every zoom key,
// refusing with the reason what would not fit; Alt+Enter covers the
// window's monitor with the frame at the biggest zoom, centred, black
// around, the crosshair under the pointer; Alt+Enter again gives the window
// back. Real X input.
#include "support/walk_fixture.h"
#include "support/x_server.h"

#include <X11/Xatom.h>

#include <string>
#include <vector>

namespace {

struct area {
    int x, y, width, height;
};

struct screen_case {
    const char *what;
    int width, height;
    // xrandr --setmonitor arguments, one monitor each; none: the screen.
    std::vector<std::vector<std::string>> monitors;
    area work;  // the window manager's work area; width 0: none given
    int start_zoom;
    area fullscreen_monitor;  // the monitor the window is on when Alt+Enter makes it fullscreen
    int fullscreen_zoom;
    // Where the test moves the window before Alt+Enter, as a window
    // manager or its user would: x -1 leaves it where it opened.
    int move_to_x, move_to_y;
};

const screen_case screens[] = {
    {"an 800 x 600 screen", 800, 600, {}, {0, 0, 0, 0}, 2, {0, 0, 800, 600}, 2, -1, 0},
    {"a 1366 x 768 laptop with a 28-pixel panel", 1366, 768, {}, {0, 0, 1366, 740}, 3, {0, 0, 1366, 768}, 3, -1, 0},
    {"a 1920 x 1080 screen", 1920, 1080, {}, {0, 0, 0, 0}, 3, {0, 0, 1920, 1080}, 4, -1, 0},
    {"a 3840 x 2160 screen", 3840, 2160, {}, {0, 0, 0, 0}, 3, {0, 0, 3840, 2160}, 9, -1, 0},
    {"two monitors, the window moved to the second",
     3200,
     1080,
     {{"left", "1920/508x1080/286+0+0", "screen"}, {"right", "1280/339x1024/271+1920+0", "none"}},
     {0, 0, 0, 0},
     3,
     {1920, 0, 1280, 1024},
     4,
     2000,
     100},
};

class screen_fit : public walk_fixture {
  protected:
    x_server server;
    area work{};  // where the window must stay: the monitor's work area

    void SetUp() override {}
    void TearDown() override
    {
        walk_fixture::TearDown();
        x_server_stop(server);
    }

    // A server of the case's screen with its monitors and work area, and
    // uda_walk on it in a run folder of its own.
    void start_on(const screen_case &c)
    {
        if (!dungeon_map)
            create_maps();
        ASSERT_TRUE(x_server_start(server, c.width, c.height)) << c.what << ": Xvfb did not start";
        for (const auto &m : c.monitors) {
            std::vector<std::string> command = {"xrandr", "--setmonitor"};
            command.insert(command.end(), m.begin(), m.end());
            ASSERT_TRUE(x_server_run(server, command)) << c.what << ": xrandr --setmonitor " << m[0];
        }
        ASSERT_TRUE(x_connect(s, server.name.c_str())) << c.what;
        if (c.work.width > 0) {
            const long cardinals[4] = {c.work.x, c.work.y, c.work.width, c.work.height};
            XChangeProperty(s.display, DefaultRootWindow(s.display), XInternAtom(s.display, "_NET_WORKAREA", False),
                            XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(cardinals), 4);
            XSync(s.display, False);
        }
        // The window opens on the first monitor, the primary one.
        const area first = c.monitors.empty() ? area{0, 0, c.width, c.height} : area{0, 0, 1920, 1080};
        work = c.work.width > 0 ? c.work : first;
        run_dir = x_copy_run_folder();
        ASSERT_FALSE(run_dir.empty());
        s.command = {UDA_WALK_EXE};
        s.title = "UDA WALK";
        ASSERT_TRUE(x_start_program(s, nullptr, run_dir.c_str()));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 320 * c.start_zoom, 240 * c.start_zoom))
            << c.what << ": " << x_program_stderr(s);
        zoom = c.start_zoom;
    }

    bool fits(int z) const { return 320 * z <= work.width && 240 * z <= work.height; }

    // The window at the zoom, centred in the work area.
    bool window_centred_at(int z)
    {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && w == 320 * z && h == 240 * z &&
               x == work.x + (work.width - w) / 2 && y == work.y + (work.height - h) / 2;
    }

    void press_with(unsigned long modifier, unsigned long key)
    {
        x_key(s, modifier, true);
        x_pause(s, 30);
        x_tap_key(s, key);
        x_key(s, modifier, false);
        x_pause(s, 30);
    }

    // A zoom key: the window at that zoom, or refused with the reason.
    void expect_zoom_key(const screen_case &c, const char *key_name, int wanted, auto press)
    {
        SCOPED_TRACE(std::string(c.what) + ", " + key_name + " at zoom " + std::to_string(zoom));
        press();
        if (wanted >= 1 && fits(wanted)) {
            ASSERT_TRUE(x_wait_for_window(s, 10000, 320 * wanted, 240 * wanted));
            zoom = wanted;
            EXPECT_TRUE(window_centred_at(zoom));
            return;
        }
        const std::string why = wanted < 1 ? "Zoom 1 is the smallest"
                                           : "Zoom " + std::to_string(wanted) + " needs " + std::to_string(320 * wanted) +
                                                 " x " + std::to_string(240 * wanted) + "; the screen has " +
                                                 std::to_string(work.width) + " x " + std::to_string(work.height);
        EXPECT_TRUE(wait_for_message(why, 5000)) << why;
        EXPECT_TRUE(window_centred_at(zoom)) << "a refused zoom moved the window";
    }
};

TEST_F(screen_fit, the_window_stays_in_the_work_area_at_start_and_after_every_zoom_key)
{
    for (const screen_case &c : screens) {
        if (!c.monitors.empty())
            continue;  // the same rules; the second monitor has its own test below
        start_on(c);
        EXPECT_TRUE(window_centred_at(zoom)) << c.what << ": at start";
        for (int n = 1; n <= 4; ++n) {
            const unsigned long key = XK_F1 + static_cast<unsigned long>(n - 1);
            expect_zoom_key(c, ("F" + std::to_string(n)).c_str(), n, [&] { x_tap_key(s, key); });
        }
        // Up to the first zoom refused, then down past zoom 1.
        for (int steps = 0; steps < 12 && fits(zoom + 1); ++steps)
            expect_zoom_key(c, "Ctrl+=", zoom + 1, [&] { press_with(XK_Control_L, XK_equal); });
        expect_zoom_key(c, "Ctrl+=", zoom + 1, [&] { press_with(XK_Control_L, XK_equal); });
        while (zoom >= 1 && !HasFailure()) {
            const int before = zoom;
            expect_zoom_key(c, "Ctrl+-", zoom - 1, [&] { press_with(XK_Control_L, XK_minus); });
            if (before == 1)
                break;
        }
        walk_fixture::TearDown();
        x_server_stop(server);
        s = x_session{};
    }
}

TEST_F(screen_fit, alt_enter_covers_the_monitor_with_the_frame_centred_and_gives_the_window_back)
{
    for (const screen_case &c : screens) {
        SCOPED_TRACE(c.what);
        start_on(c);
        if (c.move_to_x >= 0) {
            XMoveWindow(s.display, s.window, c.move_to_x, c.move_to_y);
            XSync(s.display, False);
        }
        int wx, wy, ww, wh;
        ASSERT_TRUE(x_wait_until(s, 3000, [&] {
            return x_window_geometry(s, &wx, &wy, &ww, &wh) && (c.move_to_x < 0 || (wx == c.move_to_x && wy == c.move_to_y));
        }));

        press_with(XK_Alt_L, XK_Return);
        const area m = c.fullscreen_monitor;
        ASSERT_TRUE(x_wait_until(s, 5000, [&] {
            int x, y, w, h;
            return x_window_geometry(s, &x, &y, &w, &h) && x == m.x && y == m.y && w == m.width && h == m.height;
        })) << "the window does not cover its monitor";
        zoom = c.fullscreen_zoom;
        frame_left = (m.width - 320 * zoom) / 2;
        frame_top = (m.height - 240 * zoom) / 2;
        const std::string said = "Fullscreen, zoom " + std::to_string(zoom) + ": Alt+Enter leaves";
        EXPECT_TRUE(wait_for_message(said, 5000)) << "the frame at zoom " << zoom << " centred";
        unsigned char corner[3], far_corner[3];
        ASSERT_TRUE(x_pixel(shot, 0, 0, corner) && x_pixel(shot, m.width - 1, m.height - 1, far_corner));
        EXPECT_EQ(rgb(corner) | rgb(far_corner), 0) << "black around the frame";

        const int fx = 100, fy = 120;
        x_move_pointer(s, m.x + frame_left + fx * zoom + zoom / 2, m.y + frame_top + (239 - fy) * zoom + zoom / 2);
        EXPECT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, zoom, fx, fy, frame_left, frame_top); }))
            << "the crosshair is not under the pointer";

        press_with(XK_Alt_L, XK_Return);
        EXPECT_TRUE(x_wait_until(s, 5000, [&] {
            int x, y, w, h;
            return x_window_geometry(s, &x, &y, &w, &h) && x == wx && y == wy && w == ww && h == wh;
        })) << "the window did not come back to its place and size";

        walk_fixture::TearDown();
        x_server_stop(server);
        s = x_session{};
        frame_left = frame_top = 0;
    }
}

// The window's monitor is where it is now: moved to the second monitor, a
// zoom key opens the new window centred there, refused by that monitor's
// size; a zoom key in fullscreen leaves it at that zoom.
TEST_F(screen_fit, on_the_second_monitor_the_zooms_are_that_monitors)
{
    const screen_case &c = screens[4];
    start_on(c);
    XMoveWindow(s.display, s.window, 2000, 100);
    XSync(s.display, False);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && x == 2000 && y == 100;
    }));
    work = area{1920, 0, 1280, 1024};
    expect_zoom_key(c, "F2", 2, [&] { x_tap_key(s, XK_F2); });
    expect_zoom_key(c, "F4", 4, [&] { x_tap_key(s, XK_F4); });
    expect_zoom_key(c, "Ctrl+=", 5, [&] { press_with(XK_Control_L, XK_equal); });
    press_with(XK_Alt_L, XK_Return);
    ASSERT_TRUE(x_wait_until(s, 5000, [&] {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && x == 1920 && y == 0 && w == 1280 && h == 1024;
    }));
    expect_zoom_key(c, "F3 in fullscreen", 3, [&] { x_tap_key(s, XK_F3); });
}

}  // namespace
