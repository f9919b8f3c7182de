// A program's window destroyed by another client, as `xdotool windowclose`
// destroys it: the program ends as on a close request, with status 0 and
// one line on standard error, and no X error, even with changes no save
// holds (there is no window left to ask on).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

TEST(window_destroyed, from_outside_ends_either_program_with_status_0_and_one_line)
{
    const struct {
        const char *name;
        const char *exe;
        const char *title;
        unsigned long change;  // a key that changes what a save would keep, or 0
    } rows[] = {
        {"uda", UDA_EXE, "UDA", 0},
        {"uda_walk", UDA_WALK_EXE, "UDA WALK", 0},
        {"uda_walk", UDA_WALK_EXE, "UDA WALK", XK_x},  // a danger mark: a close request would ask first
    };
    for (const auto &row : rows) {
        const std::string what = std::string(row.name) + (row.change ? " with changes" : "");
        x_session s;
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        s.command = {row.exe};
        s.title = row.title;
        ASSERT_TRUE(x_start_program(s)) << what;
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << what << x_program_stderr(s);
        if (row.change) {
            x_tap_key(s, row.change);
            x_pause(s, 300);
        }
        ASSERT_TRUE(x_run_keymap_tool(s.display_name, {"xdotool", "windowclose", std::to_string(s.window)})) << what;
        ASSERT_TRUE(x_wait_exit(s, 10000)) << what << ": still running";
        EXPECT_EQ(s.exit_status, 0) << what << "\n" << x_program_stderr(s);
        EXPECT_EQ(x_program_stderr(s), std::string(row.name) + ": the window was destroyed by another program; quitting\n")
            << what;
        x_end(s);
    }
}

}  // namespace
