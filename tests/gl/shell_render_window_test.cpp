// The render window: opening and centring, the fixed GL state, the pixel
// format, and every failure branch releasing what it made.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "shell/render_window.h"
#include "platform/testing.h"
#include "support/upload_failure.h"
#include "world/textures.h"

namespace {

// Windows of tests running beside this one may go while they are looked at.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// X windows that this process has made and not destroyed, mapped or not.
int windows_of_this_process()
{
    // A connection of its own asks the X server itself what exists, apart from anything the window
    // layer remembers. Without a display the count is -1, which no real count can equal.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    // The handler is process-wide, and Xlib's default one ends the process on an error such as
    // BadWindow, so the previous one is put back only after this connection is closed.
    XErrorHandler previous = XSetErrorHandler(ignore_x_errors);
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    int mine = 0;
    // Only direct children of the root are listed; windows nested deeper are not looked at.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
        Atom type;
        int format;
        unsigned long n, after;
        // Null afresh for each child, so a window that has gone or lacks the property is skipped
        // and never reuses the pointer freed for the one before.
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                               &data) == Success &&
            data) {
            // Xlib hands 32-bit properties back as an array of longs, even where a long has 64
            // bits, hence the cast. Checking n first keeps an empty value from being read.
            if (n == 1 && *(unsigned long *)data == (unsigned long)getpid())
                ++mine;
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    // Waits for errors still on their way, so that they reach the ignoring handler.
    XSync(display, False);
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    return mine;
}

// Every open uploads the textures, so the image table must be loaded, as
// start-up does, from the run folder.
void load_textures_once()
{
    if (!image_table) {
        ASSERT_EQ(0, chdir(UDA_RUN_DIR));
        load_start_textures("uda");
    }
}

class render_window : public ::testing::Test {
  protected:
    void SetUp() override
    {
        load_textures_once();
        test_reset_platform();
    }
    void TearDown() override
    {
        // Runs after tests that closed their window themselves or never got one, so closing with
        // nothing held must do no harm.
        close_render_window();
        test_reset_platform();
    }
};

void expect_nothing_held(const char *what)
{
    EXPECT_EQ(nullptr, main_window) << what;
    EXPECT_EQ(nullptr, device_context) << what;
    EXPECT_EQ(nullptr, render_context) << what;
}

TEST_F(render_window, opens_centred_with_the_fixed_state_and_clears_to_the_key)
{
    ASSERT_TRUE(open_render_window("UDA", 960, 720, 16, 1)) << render_window_error;
    EXPECT_STREQ("", render_window_error);
    ASSERT_NE(nullptr, main_window);
    RECT r;
    ASSERT_TRUE(GetWindowRect(main_window, &r));
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    // Half the screen less half the window: on a 1920 by 1080 screen, 960 - 480 = 480 for the left
    // and 540 - 360 = 180 for the top.
    EXPECT_EQ(screen_w / 2 - 480, r.left);
    EXPECT_EQ(screen_h / 2 - 360, r.top);
    EXPECT_EQ(960, r.right - r.left);
    EXPECT_EQ(720, r.bottom - r.top);

    // The frame composition finds the cube's background by this exact colour.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unsigned char rgb[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Nothing has swapped the buffers since the clear, so the cleared pixels are in the back one.
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(255, rgb[0]);
    EXPECT_EQ(0, rgb[1]);
    EXPECT_EQ(229, rgb[2]);

    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // Light 1 and the blend function are set up in advance while lighting and blending themselves
    // stay off.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint depth_func = 0, blend_src = 0, blend_dst = 0, matrix_mode = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
    glGetIntegerv(GL_BLEND_SRC, &blend_src);
    glGetIntegerv(GL_BLEND_DST, &blend_dst);
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    EXPECT_EQ(GL_LEQUAL, depth_func);
    EXPECT_EQ(GL_SRC_ALPHA, blend_src);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, blend_dst);
    EXPECT_EQ(GL_MODELVIEW, matrix_mode);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(0.5f, colour[3]);
    GLint depth_bits = 0, red_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_RED_BITS, &red_bits);
    // Lower bounds only, since a driver may give more bits than were asked for.
    EXPECT_GE(depth_bits, 16);
    EXPECT_GE(red_bits, 8);
}

TEST_F(render_window, zoom_4_on_a_1280_by_720_screen_hangs_over_the_top_unclamped)
{
    // Each half is truncated on its own: on an odd screen smaller than the
    // window, halving the difference instead would land one pixel off.
    const struct {
        // On 1279 by 721, left is 639 - 640 = -1 and top is 360 - 480 = -120. Halving the
        // differences would give -1 / 2 = 0 and -239 / 2 = -119, as C++ division truncates toward
        // zero.
        int screen_width, screen_height, left, top;
    } cases[] = {{1280, 720, 0, -120}, {1279, 721, -1, -120}};
    for (const auto &c : cases) {
        // The size must be set before the open, which works out the position from it.
        test_set_screen_size(c.screen_width, c.screen_height);
        ASSERT_TRUE(open_render_window("UDA", 1280, 960, 16, 1)) << render_window_error;
        RECT r;
        ASSERT_TRUE(GetWindowRect(main_window, &r));
        EXPECT_EQ(c.left, r.left) << c.screen_width << "x" << c.screen_height;
        EXPECT_EQ(c.top, r.top) << c.screen_width << "x" << c.screen_height;
        EXPECT_EQ(1280, r.right - r.left);
        EXPECT_EQ(960, r.bottom - r.top);
        close_render_window();
    }
}

TEST_F(render_window, viewport_and_projection_for_a_size)
{
    ASSERT_TRUE(open_render_window("UDA", 640, 480, 16, 1)) << render_window_error;
    // Cotangent of half a 45 degree vertical field of view, about 2.414.
    const double focal = 1.0 / std::tan(22.5 * 3.14159265358979323846 / 180.0);
    const struct {
        int width, height, viewport_height;
        // A height of 0 counts as 1, which avoids dividing by zero: 200 by 0 gives aspect 200 and
        // a horizontal scale of 2.414 / 200, about 0.012. For 640 by 480 it is 2.414 / 1.333,
        // about 1.81.
        double aspect;
    } cases[] = {{640, 480, 480, (double)(640.0f / 480.0f)}, {200, 0, 1, 200.0}};
    for (const auto &c : cases) {
        resize_viewport(c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(0, viewport[0]);
        EXPECT_EQ(0, viewport[1]);
        EXPECT_EQ(c.width, viewport[2]);
        EXPECT_EQ(c.viewport_height, viewport[3]) << c.width << "x" << c.height;
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        EXPECT_NEAR(focal / c.aspect, projection[0], 1e-5) << c.width << "x" << c.height;
        EXPECT_NEAR(focal, projection[5], 1e-5);
        // GL stores matrices by column, so index 11 is the fourth row of the third column; -1
        // there makes w equal -z, the perspective divide.
        EXPECT_NEAR(-1.0, projection[11], 1e-6);
    }
}

TEST_F(render_window, each_failure_releases_what_it_made_and_a_later_open_works)
{
    // A baseline rather than zero, so windows this process already had do not count as leaks.
    const int before = windows_of_this_process();
    // Each name both arms the failure and, except for the last, must begin the error text.
    const char *const steps[] = {"RegisterClassA",    "CreateWindowExA",  "GetDC",
                                 "ChoosePixelFormat", "SetPixelFormat",   "wglCreateContext",
                                 "wglMakeCurrent",    "upload_textures"};
    for (const char *step : steps) {
        test_reset_platform();
        // The texture upload is no platform call, so it is armed through the glGenTextures
        // wrapper, which fails once and then passes calls on.
        if (std::string(step) == "upload_textures")
            fail_next_texture_upload();
        else
            test_fail_next(step);
        EXPECT_FALSE(open_render_window("UDA", 320, 240, 16, 1)) << step;
        expect_nothing_held(step);
        EXPECT_NE('\0', render_window_error[0]) << step;
        if (std::string(step) != "upload_textures") {
            EXPECT_EQ(0, strncmp(render_window_error, step, strlen(step))) << step << ": " << render_window_error;
        }
        EXPECT_EQ(before, windows_of_this_process()) << step;
        // The class is gone again (or was never registered): the next open
        // registers it afresh.
        ASSERT_TRUE(open_render_window("UDA", 320, 240, 16, 1)) << step << ": " << render_window_error;
        close_render_window();
        expect_nothing_held(step);
        EXPECT_EQ(before, windows_of_this_process()) << step;
    }
}

TEST_F(render_window, close_with_nothing_held_and_reopening_after_a_close)
{
    close_render_window();
    close_render_window();
    expect_nothing_held("close twice");
    for (int round = 0; round < 3; ++round) {
        // The rounds pass 0, 1 and 2, so the flag must be kept as given: reducing it to 0 or 1
        // would fail in the last round.
        ASSERT_TRUE(open_render_window("UDA", 320, 240, 16, (unsigned char)round)) << render_window_error;
        EXPECT_EQ(round, fullscreen_flag);
        close_render_window();
    }
}

TEST_F(render_window, pixel_format_is_filled_once_with_the_first_bits)
{
    // The descriptor is global and outlives a close, so an earlier open in this process would
    // already have filled it; a size of 0 marks it unfilled.
    if (pixel_format.nSize != 0)
        GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    // Failing before the window exists leaves it unfilled.
    test_fail_next("CreateWindowExA");
    // Three depths tell the opens apart: 32 fails too early to count, 24 fills the descriptor, and
    // 16 must not replace it.
    EXPECT_FALSE(open_render_window("UDA", 320, 240, 32, 1));
    EXPECT_EQ(0, pixel_format.nSize);

    ASSERT_TRUE(open_render_window("UDA", 320, 240, 24, 1)) << render_window_error;
    close_render_window();
    ASSERT_TRUE(open_render_window("UDA", 320, 240, 16, 1)) << render_window_error;
    PIXELFORMATDESCRIPTOR expected;
    // The comparison covers every byte, so fields not set below must be zero in the real
    // descriptor too.
    memset(&expected, 0, sizeof expected);
    expected.nSize = 40;
    expected.nVersion = 1;
    // Draw to window (0x4), OpenGL support (0x20) and double buffering (0x1).
    expected.dwFlags = 0x25;
    expected.iPixelType = PFD_TYPE_RGBA;
    expected.cColorBits = 24;
    expected.cDepthBits = 16;
    expected.iLayerType = PFD_MAIN_PLANE;
    EXPECT_EQ(0, memcmp(&expected, &pixel_format, sizeof expected));
}

}  // namespace
