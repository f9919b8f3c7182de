// Bindings and loop passes that need the real window: zoom switches, moving
// the window to the pointer, the polled '[' and ']', and idle passes.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "shell/render_window.h"
#include "uda/bindings.h"
#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "uda/uda_program.h"
#include "shell/frame_loop.h"
#include "uda/compose.h"
#include "world/state.h"
#include "shell/input_state.h"
#include "frame/frame_layers.h"
#include "platform/testing.h"
#include "world/textures.h"

namespace {

// What start-up has made before the loop runs: the image table, loaded from
// the run folder (every open uploads it), and the frame layers.
void start_up_once()
{
    if (!image_table) {
        ASSERT_EQ(0, chdir(UDA_RUN_DIR));
        load_start_textures("uda");
    }
    if (!frame_layer) {
        create_frame_layers();
        paint_backdrop();
    }
}

class shell : public ::testing::Test {
  protected:
    void SetUp() override
    {
        start_up_once();
        test_reset_platform();
        memset(key_down, 0, sizeof key_down);
        zoom_factor = 3;
        texture_choice = 1;
        cube_extent = 1.0f;
        tuning_values[3] = 18;
        window_active = 1;
        ASSERT_TRUE(open_render_window("UDA", 960, 720, 16, 1)) << render_window_error;
        test_record_sleeps(true);
        test_clear_sleeps();
    }
    void TearDown() override
    {
        close_render_window();
        test_reset_platform();
    }
};

void expect_window(int width, int height, const char *what)
{
    ASSERT_NE(nullptr, main_window) << what;
    RECT r;
    ASSERT_TRUE(GetWindowRect(main_window, &r)) << what;
    EXPECT_EQ(width, r.right - r.left) << what;
    EXPECT_EQ(height, r.bottom - r.top) << what;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2, r.left) << what;
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, r.top) << what;
    EXPECT_NE(nullptr, render_context) << what;
}

// Hands every waiting message to the window, so that the next pass is idle.
void drain_messages()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

TEST_F(shell, f1_to_f4_reopen_the_window_at_their_size_and_clear_their_entry)
{
    const struct {
        int key, zoom, width, height;
    } cases[] = {{VK_F1, 1, 320, 240}, {VK_F2, 2, 640, 480}, {VK_F4, 4, 1280, 960}, {VK_F3, 3, 960, 720}};
    for (const auto &c : cases) {
        key_down[c.key] = 1;
        ASSERT_TRUE(apply_key_bindings()) << render_window_error;
        EXPECT_EQ(c.zoom, zoom_factor);
        EXPECT_EQ(0, key_down[c.key]);
        expect_window(c.width, c.height, "after the switch");
        // The new context has the fixed state again.
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_FLOAT_EQ(229.0f / 255.0f, clear[2]);
    }
    EXPECT_EQ(0, test_sleep_count());
}

// Closing the window for F1 deactivates it, which forgets every key: F3
// acts on the key-down its auto-repeat sends to the new window.
TEST_F(shell, f1_and_f3_in_one_pass_reopen_once_then_f3_acts_on_its_repeat)
{
    key_down[VK_F1] = key_down[VK_F3] = 1;
    ASSERT_TRUE(apply_key_bindings()) << render_window_error;
    EXPECT_EQ(1, zoom_factor);
    EXPECT_EQ(0, key_down[VK_F1]);
    EXPECT_EQ(0, key_down[VK_F3]);
    expect_window(320, 240, "F1 with F3");

    window_proc(main_window, WM_KEYDOWN, VK_F3, 1 | 1L << 30);
    ASSERT_TRUE(apply_key_bindings()) << render_window_error;
    EXPECT_EQ(3, zoom_factor);
    EXPECT_EQ(0, key_down[VK_F3]);
    expect_window(960, 720, "F3's repeat");
}

TEST_F(shell, a_failed_zoom_switch_loses_the_window_and_ends_the_loop)
{
    key_down[VK_F2] = 1;
    test_fail_next("wglCreateContext");
    drain_messages();
    EXPECT_EQ(pass_window_lost, frame_loop_pass(uda_program));
    EXPECT_EQ(2, zoom_factor);
    EXPECT_EQ(0, key_down[VK_F2]) << "the old window was deactivated as it closed";
    EXPECT_EQ(nullptr, main_window);
    EXPECT_EQ(0, strncmp("wglCreateContext failed", render_window_error, 23)) << render_window_error;
}

TEST_F(shell, a_lost_window_ends_the_loop_with_1_and_says_why_once)
{
    key_down[VK_F1] = 1;
    test_fail_next("GetDC");
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run_frame_loop(uda_program));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("uda: cannot open the window: " + std::string(render_window_error) + "\n", said);
    EXPECT_EQ(0u, said.rfind("uda: cannot open the window: GetDC failed", 0)) << said;
}

TEST_F(shell, m_moves_the_top_left_corner_to_the_pointer_at_the_zoomed_size)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    XTestFakeMotionEvent(display, DefaultScreen(display), 100, 50, CurrentTime);
    XSync(display, False);
    key_down[0x4D] = 1;  // M
    ASSERT_TRUE(apply_key_bindings());
    RECT r;
    ASSERT_TRUE(GetWindowRect(main_window, &r));
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(50, r.top);
    EXPECT_EQ(960, r.right - r.left);
    EXPECT_EQ(720, r.bottom - r.top);

    // Outside 1..4 the window stays where it is.
    zoom_factor = 7;
    XTestFakeMotionEvent(display, DefaultScreen(display), 300, 200, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(apply_key_bindings());
    ASSERT_TRUE(GetWindowRect(main_window, &r));
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(50, r.top);
    XCloseDisplay(display);
}

TEST_F(shell, brackets_act_on_the_key_held_now_and_clamp)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    const struct {
        KeySym key;
        int passes, expected;
    } cases[] = {{XK_bracketleft, 1, 17}, {XK_bracketleft, 20, 1}, {XK_bracketright, 70, 60}};
    for (const auto &c : cases) {
        tuning_values[3] = 18;
        test_clear_sleeps();
        KeyCode code = XKeysymToKeycode(display, c.key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XSync(display, False);
        // No key message has been handled: the key is polled.
        EXPECT_EQ(0, key_down[VK_OEM_4]);
        for (int pass = 0; pass < c.passes; ++pass)
            apply_key_bindings();
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        EXPECT_EQ(c.expected, tuning_values[3]) << c.passes;
        EXPECT_EQ(c.passes, test_sleep_count());
        EXPECT_EQ(200u * c.passes, test_sleep_total());
    }
    // Released, nothing more happens.
    test_clear_sleeps();
    apply_key_bindings();
    EXPECT_EQ(60, tuning_values[3]);
    EXPECT_EQ(0, test_sleep_count());
    XCloseDisplay(display);
    drain_messages();
}

TEST_F(shell, idle_pass_composes_only_while_not_minimised_but_always_applies_bindings)
{
    // Page Up pauses once per idle pass, which tells idle passes from the
    // passes that handle a message.
    key_down[VK_PRIOR] = 1;
    for (unsigned char active : {1, 0, 1}) {
        drain_messages();
        window_active = active;
        int frames = frame_count;
        float extent = cube_extent;
        int pauses = test_sleep_count();
        for (int pass = 0; pass < 100 && test_sleep_count() == pauses; ++pass)
            ASSERT_EQ(pass_go_on, frame_loop_pass(uda_program));
        ASSERT_EQ(pauses + 1, test_sleep_count());
        EXPECT_EQ(frames + active, frame_count) << "active " << (int)active;
        EXPECT_EQ(extent + 0.1f, cube_extent) << "active " << (int)active;
    }
}

TEST_F(shell, escape_ends_the_loop_before_presenting_and_the_bindings)
{
    drain_messages();
    key_down[VK_ESCAPE] = 1;
    key_down[VK_PRIOR] = 1;
    EXPECT_EQ(0, run_frame_loop(uda_program));
    EXPECT_EQ(1.0f, cube_extent);
    EXPECT_EQ(0, test_sleep_count());
}

}  // namespace
