// uda under a keymap changed while it runs, as setxkbmap and xmodmap change
// it: keys act as the new keymap labels them, a key code that no longer
// stands for a bound key does nothing (a key held across the change is in
// stuck_key_test). Driven by real X input.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

class keyboard_layout : public ::testing::Test {
  protected:
    x_session s;

    void SetUp() override
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        ASSERT_TRUE(x_start_program(s));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);
    }
    void TearDown() override
    {
        // The whole keymap back, whatever the test changed.
        EXPECT_TRUE(x_run_keymap_tool(s.display_name, {"setxkbmap", "us"}));
        x_end(s);
    }

    bool window_size_is(int width, int height)
    {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && w == width && h == height;
    }
    bool window_at(int x, int y)
    {
        int wx, wy, w, h;
        return x_window_geometry(s, &wx, &wy, &w, &h) && wx == x && wy == y;
    }
};

TEST_F(keyboard_layout, f2_and_f4_swapped_zoom_as_their_new_labels_say)
{
    const unsigned int f2_code = XKeysymToKeycode(s.display, XK_F2), f4_code = XKeysymToKeycode(s.display, XK_F4);
    ASSERT_TRUE(x_change_keymap(s, {"xmodmap", "-e", "keycode " + std::to_string(f2_code) + " = F4", "-e",
                                    "keycode " + std::to_string(f4_code) + " = F2"}));
    ASSERT_EQ(XKeysymToKeycode(s.display, XK_F4), f2_code);
    x_tap_key(s, XK_F4);
    EXPECT_TRUE(x_wait_for_window(s, 5000, 1280, 960)) << "the key now labelled F4 did not zoom to 4";
    x_tap_key(s, XK_F2);
    EXPECT_TRUE(x_wait_for_window(s, 5000, 640, 480)) << "the key now labelled F2 did not zoom to 2";
    EXPECT_TRUE(x_running(s));
}

TEST_F(keyboard_layout, after_a_switch_to_fr_m_is_the_key_labelled_m)
{
    const unsigned int us_m_code = XKeysymToKeycode(s.display, XK_m);
    ASSERT_TRUE(x_change_keymap(s, {"setxkbmap", "fr"}));
    ASSERT_NE(XKeysymToKeycode(s.display, XK_m), us_m_code) << "fr puts M elsewhere";
    int left, top, w, h;
    ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h));

    // The key where us has M is a comma in fr: nothing moves.
    x_move_pointer(s, 40, 30);
    x_key_code(s, us_m_code, true);
    x_pause(s, 150);
    x_key_code(s, us_m_code, false);
    x_pause(s, 300);
    EXPECT_TRUE(window_at(left, top)) << "the key where us has M moved the window";

    x_tap_key(s, XK_m);
    EXPECT_TRUE(x_wait_until(s, 2000, [&] { return window_at(40, 30); })) << "fr's M did not move the window";
    EXPECT_TRUE(x_running(s));
}

// A keymap made for one key, as tools that type text load: the key code of
// Escape now types a letter, which no binding takes for Escape.
TEST_F(keyboard_layout, the_escape_key_code_remapped_to_a_letter_does_not_quit)
{
    const unsigned int escape_code = XKeysymToKeycode(s.display, XK_Escape);
    ASSERT_TRUE(x_change_keymap(s, {"xmodmap", "-e", "keycode " + std::to_string(escape_code) + " = x"}));
    x_key_code(s, escape_code, true);
    x_pause(s, 150);
    x_key_code(s, escape_code, false);
    x_pause(s, 500);
    EXPECT_TRUE(x_running(s)) << "the program quit";
    x_tap_key(s, XK_F2);
    EXPECT_TRUE(x_wait_for_window(s, 5000, 640, 480)) << "no longer takes keys";
}

}  // namespace
