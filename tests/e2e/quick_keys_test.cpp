// Presses that come and go before the program looks at its keys: a tap of a
// millisecond, keys typed while a zoom switch reopens the window, and keys
// typed while a map file is saved. Each acts once, after whatever held the
// program up.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/slow_disk.h"
#include "support/x_session.h"
#include "walk/walk_progress.h"

namespace {

const int start_timeout_ms = 30000;
const int transfer_timeout_ms = 60000;

// Down and up a millisecond apart, as `xdotool key --delay 1` sends them.
void flick(x_session &s, unsigned long keysym)
{
    x_key(s, keysym, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    x_key(s, keysym, false);
}

bool start(x_session &s, const char *title, const char *program, const char *run_dir, int width, int height)
{
    if (!x_connect(s))
        return false;
    s.title = title;
    if (program)
        s.command = {program};
    return x_start_program(s, nullptr, run_dir) && x_wait_for_window(s, start_timeout_ms, width, height);
}

bool x_window_exists(x_session &s, Window window)
{
    XWindowAttributes attributes;
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const bool exists = XGetWindowAttributes(s.display, window, &attributes) != 0;
    XSync(s.display, False);
    XSetErrorHandler(previous);
    return exists;
}

void centre_pointer(x_session &s)
{
    x_move_pointer(s, DisplayWidth(s.display, DefaultScreen(s.display)) / 2,
                   DisplayHeight(s.display, DefaultScreen(s.display)) / 2);
}

}  // namespace

TEST(quick_keys, escape_flicked_for_a_millisecond_ends_uda_with_0)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        x_session s;
        ASSERT_TRUE(start(s, "UDA", nullptr, nullptr, 960, 720)) << x_program_stderr(s);
        flick(s, XK_Escape);
        ASSERT_TRUE(x_wait_exit(s, 5000)) << "Escape was lost";
        EXPECT_EQ(s.exit_status, 0);
        x_end(s);
    }
}

TEST(quick_keys, zoom_keys_flicked_each_act_even_while_the_window_reopens)
{
    x_session s;
    ASSERT_TRUE(start(s, "UDA", nullptr, nullptr, 960, 720)) << x_program_stderr(s);
    const struct {
        unsigned long key;
        int width, height;
    } flicks[] = {{XK_F1, 320, 240}, {XK_F2, 640, 480}, {XK_F4, 1280, 960}};
    for (const auto &f : flicks) {
        centre_pointer(s);
        flick(s, f.key);
        EXPECT_TRUE(x_wait_for_window(s, 5000, f.width, f.height)) << f.width << "x" << f.height;
    }
    // F1 as soon as F3 has closed the window, while the next one is being
    // made: both act, in that order.
    centre_pointer(s);
    const Window old_window = s.window;
    flick(s, XK_F3);
    ASSERT_TRUE(x_wait_until(s, 5000, [&] { return !x_window_exists(s, old_window); }));
    flick(s, XK_F1);
    EXPECT_TRUE(x_wait_for_window(s, 5000, 320, 240)) << "the F1 after F3 was lost";
    x_pause(s, 300);  // a deliberate wait: nothing reopens the window after F1
    int x, y, w, h;
    ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
    EXPECT_EQ(w, 320) << "F1 acted before F3";
    EXPECT_TRUE(x_running(s));
    x_end(s);
}

// A save on a slow disk holds uda_walk for seconds: a zoom key and Escape
// typed during it act after it, and the program ends with 0 once the map is
// whole.
TEST(quick_keys, keys_typed_during_a_save_act_after_it)
{
    const std::string run_dir = x_copy_run_folder();
    ASSERT_FALSE(run_dir.empty());
    x_session s;
    s.environment = slow_disk(250);
    ASSERT_TRUE(start(s, "UDA WALK", UDA_WALK_EXE, run_dir.c_str(), 960, 720)) << x_program_stderr(s);
    centre_pointer(s);
    x_tap_key(s, XK_7);
    x_tap_key(s, XK_F11);
    // Inside the save, once its screens with their bar are up.
    ASSERT_TRUE(x_wait_until(s, 10000, [&] {
        x_picture shot;
        unsigned char p[3];
        return x_grab_window(s, &shot) &&
               x_pixel(shot, 3 * (progress_bar_left - 1) + 1, 3 * (239 - (progress_bar_bottom - 1)) + 1, p) &&
               p[0] == progress_bar_edge[0] && p[1] == progress_bar_edge[1] && p[2] == progress_bar_edge[2];
    })) << "no stage screen";
    flick(s, XK_F1);
    x_tap_key(s, XK_Escape, 200);
    ASSERT_TRUE(x_wait_exit(s, transfer_timeout_ms)) << "Escape typed during the save was lost";
    EXPECT_EQ(s.exit_status, 0);
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(run_dir + "/map/7.map", error), 15999998u) << "the save was cut short";
    x_end(s);
    std::filesystem::remove_all(run_dir, error);
}
