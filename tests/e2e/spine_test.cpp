// The real program under X, driven by real input: its window, the zoom keys,
// moving the window, minimising, and the ways it ends.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

class spine : public ::testing::Test {
  protected:
    x_session s;
    int screen_width = 0, screen_height = 0;

    void SetUp() override
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        screen_width = DisplayWidth(s.display, DefaultScreen(s.display));
        screen_height = DisplayHeight(s.display, DefaultScreen(s.display));
        ASSERT_TRUE(x_start_program(s));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);
    }
    void TearDown() override { x_end(s); }

    void expect_centred(int width, int height, const char *what)
    {
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h)) << what;
        EXPECT_EQ(width, w) << what;
        EXPECT_EQ(height, h) << what;
        EXPECT_EQ(screen_width / 2 - width / 2, x) << what;
        EXPECT_EQ(screen_height / 2 - height / 2, y) << what;
    }

    // Waits until the window's top-left corner is at x, y.
    bool wait_for_position(int x, int y, int timeout_ms)
    {
        return x_wait_until(s, timeout_ms, [&] {
            int wx, wy, w, h;
            return x_window_geometry(s, &wx, &wy, &w, &h) && wx == x && wy == y;
        });
    }
};

TEST_F(spine, window_titled_uda_at_zoom_3_centred)
{
    expect_centred(960, 720, "at start");
    EXPECT_TRUE(x_running(s));
}

TEST_F(spine, f1_to_f4_reopen_the_window_centred_at_their_size)
{
    const struct {
        unsigned long key;
        int width, height;
    } cases[] = {{XK_F1, 320, 240}, {XK_F2, 640, 480}, {XK_F4, 1280, 960}, {XK_F3, 960, 720}};
    for (const auto &c : cases) {
        // Keys go to the focused window; keep the pointer over it as well.
        x_move_pointer(s, screen_width / 2, screen_height / 2);
        x_tap_key(s, c.key);
        ASSERT_TRUE(x_wait_for_window(s, 5000, c.width, c.height)) << c.width << "x" << c.height;
        expect_centred(c.width, c.height, "after a zoom key");
    }
    EXPECT_TRUE(x_running(s));
}

TEST_F(spine, m_moves_the_top_left_corner_to_the_pointer)
{
    const int targets[][2] = {{200, 200}, {400, 260}};
    for (const auto &t : targets) {
        // M reads the pointer when it acts, after the move has reached the server.
        x_move_pointer(s, t[0], t[1]);
        x_tap_key(s, XK_m);
        EXPECT_TRUE(wait_for_position(t[0], t[1], 3000)) << t[0] << "," << t[1];
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
        EXPECT_EQ(960, w);
        EXPECT_EQ(720, h);
    }
}

TEST_F(spine, escape_ends_with_status_0_within_a_second)
{
    x_move_pointer(s, screen_width / 2, screen_height / 2);
    auto pressed = std::chrono::steady_clock::now();
    x_key(s, XK_Escape, true);
    bool ended = x_wait_exit(s, 1000);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    x_key(s, XK_Escape, false);
    ASSERT_TRUE(ended) << "still running after " << took.count() << " ms";
    EXPECT_EQ(0, s.exit_status);
    EXPECT_EQ("", x_program_stderr(s));
    EXPECT_EQ("", x_program_stdout(s));
}

TEST_F(spine, a_close_request_ends_with_status_0)
{
    x_request_close(s);
    ASSERT_TRUE(x_wait_exit(s, 5000));
    EXPECT_EQ(0, s.exit_status);
    EXPECT_EQ("", x_program_stderr(s));
}

TEST_F(spine, minimised_it_keeps_running_and_acting_on_keys_then_restores)
{
    x_minimise(s);
    // The bindings still act; once M has moved the window, the program has
    // also handled the minimise that came before it.
    x_move_pointer(s, 300, 280);
    x_tap_key(s, XK_m);
    EXPECT_TRUE(wait_for_position(300, 280, 3000));
    ASSERT_TRUE(x_running(s));

    // Minimised, no frame is composed: the crosshair stays where it was while
    // the pointer moves, though the last frame is still presented. Watched
    // for 300 ms, some dozens of frames.
    x_picture before, after;
    ASSERT_TRUE(x_grab_window(s, &before));
    x_move_pointer(s, 700, 400);
    const bool changed = x_wait_until(s, 300, [&] { return x_grab_window(s, &after) && after.rgb != before.rgb; });
    EXPECT_FALSE(changed) << "the picture changed while minimised";

    // Restored, the frames follow the pointer again.
    x_restore(s);
    x_move_pointer(s, 800, 700);
    EXPECT_TRUE(x_wait_until(s, 3000, [&] { return x_grab_window(s, &after) && after.rgb != before.rgb; }))
        << "the picture stays still after restoring";
    EXPECT_TRUE(x_running(s));
}

TEST(spine_without_display, says_why_on_stderr_and_exits_with_1)
{
    x_session s;
    ASSERT_TRUE(x_start_program(s, ""));
    ASSERT_TRUE(x_wait_exit(s, start_timeout_ms));
    EXPECT_EQ(1, s.exit_status);
    std::string err = x_program_stderr(s);
    const std::string prefix = "uda: cannot open the window: ";
    EXPECT_EQ(0u, err.rfind(prefix, 0)) << err;
    EXPECT_GT(err.size(), prefix.size() + 1) << "the line names a reason";
    ASSERT_FALSE(err.empty());
    EXPECT_EQ('\n', err.back());
    EXPECT_EQ(err.size() - 1, err.find('\n')) << "one line: " << err;
    EXPECT_EQ("", x_program_stdout(s));
    x_end(s);
}

}  // namespace
