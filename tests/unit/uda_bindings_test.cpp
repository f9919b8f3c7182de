// The key bindings of one idle pass: their effects, clamps and pauses.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "shell/render_window.h"
#include "uda/bindings.h"
#include "shell/frame_loop.h"
#include "uda/compose.h"
#include "uda/uda_program.h"
#include "world/state.h"
#include "shell/input_state.h"
#include "platform/testing.h"

namespace {

// Puts the globals that apply_key_bindings works on at fixed values before a test: no key held,
// extent 1, spins 0, texture 1. Tests hold keys by writing key_down directly, run passes, then
// compare the globals and the recorded pauses.
class bindings : public ::testing::Test {
  protected:
    void SetUp() override
    {
        memset(key_down, 0, sizeof key_down);
        // Zoom 3 here and tuning value 18 below are markers: the table test checks after its
        // passes that no held key has moved them.
        zoom_factor = 3;
        texture_choice = 1;
        cube_extent = 1.0f;
        spin_x = spin_y = 0.0f;
        tuning_values[3] = 18;
        test_reset_platform();
        test_record_sleeps(true);
        test_clear_sleeps();
    }
    void TearDown() override { test_reset_platform(); }
};

// Copies the pauses in recorded order, so that one comparison checks both their number and their
// lengths.
std::vector<DWORD> recorded_sleeps()
{
    std::vector<DWORD> pauses;
    for (int i = 0; i < test_sleep_count(); ++i)
        pauses.push_back(test_sleep_ms(i));
    return pauses;
}

// One table row; spins and texture start from SetUp's values. An initializer_list only refers to
// its elements, so keep the rows brace-initialised in place: a copied row would not keep its keys
// alive.
struct binding_case {
    const char *name;
    std::initializer_list<int> keys;  // held for every pass
    int passes;
    float start_extent;
    float extent, spin_x, spin_y;
    int texture;
    std::vector<DWORD> pauses;  // of one pass
};

TEST_F(bindings, table_of_held_keys)
{
    const std::vector<DWORD> none;
    // Both page keys held at 1.0 show the order: up first gives 1.1 and then 1.0, while down first
    // would stay at 1.0 and end at 1.1.
    const binding_case cases[] = {
        {"nothing held", {}, 1, 1.0f, 1.0f, 0, 0, 1, none},
        {"page up", {VK_PRIOR}, 1, 1.0f, 1.1f, 0, 0, 1, {100}},
        // Single precision: fifteen steps stop just short of the limit.
        {"page up 15 passes", {VK_PRIOR}, 15, 1.0f, 2.4999998f, 0, 0, 1, {100}},
        {"page up 16 passes", {VK_PRIOR}, 16, 1.0f, 2.5f, 0, 0, 1, {100}},
        {"page up stays at the limit", {VK_PRIOR}, 30, 1.0f, 2.5f, 0, 0, 1, {100}},
        {"page down 15 passes", {VK_NEXT}, 15, 2.5f, 1.0000002f, 0, 0, 1, {100}},
        {"page down 16 passes", {VK_NEXT}, 16, 2.5f, 1.0f, 0, 0, 1, {100}},
        {"page down at the limit", {VK_NEXT}, 3, 1.0f, 1.0f, 0, 0, 1, {100}},
        {"page up and down together", {VK_PRIOR, VK_NEXT}, 1, 1.0f, 1.0f, 0, 0, 1, {100, 100}},
        {"up", {VK_UP}, 1, 1.0f, 1.0f, -0.1f, 0, 1, {100}},
        {"down", {VK_DOWN}, 1, 1.0f, 1.0f, 0.1f, 0, 1, {100}},
        {"right", {VK_RIGHT}, 1, 1.0f, 1.0f, 0, -0.1f, 1, {100}},
        {"left", {VK_LEFT}, 1, 1.0f, 1.0f, 0, 0.1f, 1, {100}},
        {"all four arrows", {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}, 1, 1.0f, 1.0f, 0, 0, 1, {100, 100, 100, 100}},
        {"everything that pauses", {VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}, 1, 1.0f, 1.0f, 0, 0, 1,
         {100, 100, 100, 100, 100, 100}},
        {"F5", {VK_F5}, 1, 1.0f, 1.0f, 0, 0, 0, none},
        {"F6", {VK_F6}, 1, 1.0f, 1.0f, 0, 0, 1, none},
        {"F7", {VK_F7}, 1, 1.0f, 1.0f, 0, 0, 2, none},
        {"F8", {VK_F8}, 1, 1.0f, 1.0f, 0, 0, 3, none},
        {"F9", {VK_F9}, 1, 1.0f, 1.0f, 0, 0, 4, none},
        {"F9 wins over F5", {VK_F5, VK_F9}, 1, 1.0f, 1.0f, 0, 0, 4, none},
        {"F8 wins over F6", {VK_F8, VK_F6}, 1, 1.0f, 1.0f, 0, 0, 3, none},
        {"S pauses nothing", {'S'}, 1, 1.0f, 1.0f, 0, 0, 1, none},
        // '[' and ']' are polled, not taken from the messages.
        {"brackets in the table only", {VK_OEM_4, VK_OEM_6}, 1, 1.0f, 1.0f, 0, 0, 1, none},
    };
    for (const binding_case &c : cases) {
        // gtest runs SetUp once per test, not per row; without this call the keys, spins and
        // pauses of one row would carry into the next.
        SetUp();
        cube_extent = c.start_extent;
        for (int key : c.keys)
            key_down[key] = 1;
        for (int pass = 0; pass < c.passes; ++pass)
            ASSERT_TRUE(apply_key_bindings()) << c.name;
        // Compared exactly, because EXPECT_FLOAT_EQ allows four units in the last place and
        // 2.4999998f lies only one below 2.5f.
        EXPECT_EQ(c.extent, cube_extent) << c.name;
        EXPECT_FLOAT_EQ(c.spin_x, spin_x) << c.name;
        EXPECT_FLOAT_EQ(c.spin_y, spin_y) << c.name;
        EXPECT_EQ(c.texture, texture_choice) << c.name;
        EXPECT_EQ(18, tuning_values[3]) << c.name;
        EXPECT_EQ(3, zoom_factor) << c.name;
        // Every pass pauses the same way, so the pauses add up pass by pass.
        std::vector<DWORD> expected;
        // Thirty passes of page up expect thirty pauses, so a pass already at the limit must pause
        // too.
        for (int pass = 0; pass < c.passes; ++pass)
            expected.insert(expected.end(), c.pauses.begin(), c.pauses.end());
        EXPECT_EQ(expected, recorded_sleeps()) << c.name;
    }
}

TEST_F(bindings, spin_has_no_limit)
{
    key_down[VK_UP] = 1;
    key_down[VK_LEFT] = 1;
    for (int pass = 0; pass < 50; ++pass)
        apply_key_bindings();
    // Fifty steps of 0.1 make 5; the tolerance takes up the rounding that gathers on the way.
    EXPECT_NEAR(-5.0f, spin_x, 1e-4f);
    EXPECT_NEAR(5.0f, spin_y, 1e-4f);
    EXPECT_EQ(100u * 100u, test_sleep_total());
}

TEST_F(bindings, m_and_s_show_the_cursor_once_per_pass_each)
{
    // ShowCursor returns the new display counter: probe it around the passes.
    auto counter = [] {
        // Hiding lowers the counter and showing raises it again: from 0 the probe gets -1, returns
        // 0 and leaves the counter as it was.
        int c = ShowCursor(FALSE);
        ShowCursor(TRUE);
        return c + 1;
    };
    int before = counter();
    key_down[0x4D] = 1;  // M
    key_down[0x53] = 1;  // S
    for (int pass = 0; pass < 3; ++pass)
        apply_key_bindings();
    EXPECT_EQ(before + 6, counter());
    EXPECT_EQ(0, test_sleep_count());
}

}  // namespace

namespace {

TEST_F(bindings, a_quit_message_ends_the_loop_before_any_frame_work)
{
    MSG m;
    // Empties the queue, so that no earlier message reaches the loop before the quit posted below.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    // With page up held, even one pass would show as extent 1.1 and a pause.
    key_down[VK_PRIOR] = 1;
    PostQuitMessage(0);
    EXPECT_EQ(0, run_frame_loop(uda_program));
    EXPECT_EQ(1.0f, cube_extent);
    EXPECT_EQ(0, test_sleep_count());
}

}  // namespace
