// uda_walk with a pad: a virtual one plugged into the program (the pad
// driver, preloaded) steps, turns, strafes, digs and opens the map as the
// keys do, picture for picture; its right stick looks; a held stick keeps
// walking at the held key's pace until the pad is unplugged; a bump asks
// the pad to rumble, briefly.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/pad_driver.h"
#include "support/walk_fixture.h"
#include "support/x_session.h"
#include "world/voxel_map.h"

namespace {

class walk_pad : public walk_fixture {
  protected:
    pad_driver driver;
    std::string pad;

    void SetUp() override
    {
        ASSERT_TRUE(open_pad_driver(driver));
        s.environment = pad_driver_environment(driver);
        walk_fixture::SetUp();
        plug_in();
    }
    void TearDown() override
    {
        walk_fixture::TearDown();
        close_pad_driver(driver);
    }
    void plug_in()
    {
        pad = pad_command(driver, "plug");
        ASSERT_EQ(pad, "0") << x_program_stderr(s);
        // The walk looks for pads twice a second.
        x_pause(s, 700);
    }
    void send(const std::string &command) { ASSERT_EQ(pad_command(driver, command), "ok") << command; }
    void buttons(WORD bits)
    {
        char text[32];
        snprintf(text, sizeof text, "buttons %s %x", pad.c_str(), bits);
        send(text);
    }
    void sticks(int lx, int ly, int rx, int ry)
    {
        send("sticks " + pad + " " + std::to_string(lx) + " " + std::to_string(ly) + " " + std::to_string(rx) + " " +
             std::to_string(ry));
    }
    // Pressed and let go as a thumb does.
    void press(WORD bits)
    {
        buttons(bits);
        x_pause(s, 80);
        buttons(0);
        x_pause(s, 50);
    }
    // The number of cells the walker stands from the start along `facing`,
    // read off the figures line; -1 when it is none of the first 30.
    int cells_walked(int facing)
    {
        for (int n = 0; n <= 30; ++n) {
            const frame_cell c = {start.x + n * facing_offset[facing][0], start.y + n * facing_offset[facing][1],
                                  start.level};
            if (figures_mismatches(c, facing) == 0)
                return n;
        }
        return -1;
    }
    // The facing with the longest run of open cells from the start, and how
    // long it is.
    int longest_way(int *length) const
    {
        int best = 0;
        *length = -1;
        for (int f = 0; f < 4; ++f) {
            int n = 0;
            while (n < 30 && open(start.x + (n + 1) * facing_offset[f][0], start.y + (n + 1) * facing_offset[f][1],
                                  start.level))
                ++n;
            if (n > *length) {
                *length = n;
                best = f;
            }
        }
        return best;
    }
};

// Pixels that differ between two views: a flag's cube spins, and nothing
// else may move.
size_t differing(const std::vector<int> &a, const std::vector<int> &b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST_F(walk_pad, steps_turns_strafes_digs_and_opens_the_map_as_the_keys_do)
{
    // Each control, and the key that does the same.
    const struct {
        const char *what;
        WORD buttons;
        int left_x, left_y;  // a stick pushed instead
        unsigned long key;
    } moves[] = {
        {"d-pad up", XINPUT_GAMEPAD_DPAD_UP, 0, 0, XK_w},
        {"right shoulder", XINPUT_GAMEPAD_RIGHT_SHOULDER, 0, 0, XK_e},
        {"left stick left", 0, -30000, 0, XK_a},
        {"left shoulder", XINPUT_GAMEPAD_LEFT_SHOULDER, 0, 0, XK_q},
        {"d-pad down", XINPUT_GAMEPAD_DPAD_DOWN, 0, 0, XK_s},
        {"X", XINPUT_GAMEPAD_X, 0, 0, XK_Delete},
        {"Y", XINPUT_GAMEPAD_Y, 0, 0, XK_Insert},
        {"Back", XINPUT_GAMEPAD_BACK, 0, 0, XK_Tab},
        {"Back again", XINPUT_GAMEPAD_BACK, 0, 0, XK_Tab},
    };
    std::vector<std::vector<int>> by_pad;
    for (const auto &m : moves) {
        if (m.buttons != 0) {
            press(m.buttons);
        } else {
            sticks(m.left_x, m.left_y, 0, 0);
            x_pause(s, 80);
            sticks(0, 0, 0, 0);
        }
        grab();
        by_pad.push_back(view());
    }
    // The same again by the keys, in a walk started afresh without the pad.
    s.environment.clear();
    start_again();
    for (size_t i = 0; i < std::size(moves); ++i) {
        tap(moves[i].key);
        grab();
        EXPECT_LT(differing(view(), by_pad[i]), 200u) << moves[i].what << " does not do what its key does";
    }
}

TEST_F(walk_pad, the_right_stick_looks_and_the_view_comes_back_when_it_is_let_go)
{
    grab();
    const std::vector<int> ahead = view();
    // Right, up, left and down, each far enough to show.
    const int pushes[][2] = {{30000, 0}, {0, 30000}, {-30000, 0}, {0, -30000}};
    for (const auto &p : pushes) {
        sticks(0, 0, p[0], p[1]);
        grab();
        EXPECT_GT(differing(view(), ahead), 5000u) << "the stick at " << p[0] << ", " << p[1] << " did not look";
        sticks(0, 0, 0, 0);
        grab();
        EXPECT_LT(differing(view(), ahead), 200u) << "the view did not come back";
    }
}

TEST_F(walk_pad, a_held_stick_keeps_walking_and_unplugging_the_pad_stops_it)
{
    int length = 0;
    const int facing = longest_way(&length);
    ASSERT_GE(length, 4) << "no way from the start cell to walk along";
    for (int f = 0; f != facing; ++f)
        press(XINPUT_GAMEPAD_RIGHT_SHOULDER);
    sticks(0, 30000, 0, 0);
    // A held key walks several cells a second after its first repeat.
    x_pause(s, 1000);
    ASSERT_TRUE(x_grab_window(s, &shot));
    ASSERT_EQ(pad_command(driver, "unplug " + pad), "ok");
    grab();
    const int walked = cells_walked(facing);
    EXPECT_GE(walked, 2) << "the held stick did not keep walking";
    x_pause(s, 800);
    grab();
    EXPECT_EQ(cells_walked(facing), walked) << "the walk went on after the pad was unplugged";
}

TEST_F(walk_pad, a_bump_asks_for_a_brief_rumble)
{
    // The d-pad held walks north up to the rock that ends the way, and on
    // into it.
    int n = 0;
    while (n < 60 && open(start.x, start.y - n - 1, start.level))
        ++n;
    ASSERT_LT(n, 60) << "no rock north of the start";
    EXPECT_EQ(pad_command(driver, "rumble " + pad), "0 0");
    buttons(XINPUT_GAMEPAD_DPAD_UP);
    bool rumbled = false;
    x_wait_until(s, 2000 + 400 * n, [&] { return rumbled = pad_command(driver, "rumble " + pad) != "0 0"; });
    buttons(0);
    EXPECT_TRUE(rumbled) << "the bump asked for no rumble";
    bool still = false;
    x_wait_until(s, 2000, [&] { return still = pad_command(driver, "rumble " + pad) == "0 0"; });
    EXPECT_TRUE(still) << "the rumble went on";
    grab();
    EXPECT_EQ(figures_mismatches({start.x, start.y - n, start.level}, north), 0) << "not at the rock";
}

}  // namespace
