// The platform layer's classes, windows, sent and queued messages and GL
// context on a real X display (input through XTest: tests/e2e).
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/testing.h"
#include "support/gl_window.h"
#include "support/message_log.h"

#include <X11/Xlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace message_log;

// Takes one name through the whole cycle of registered, refused, freed, refused and registered
// again. The last step unregisters it once more, so the name is free when the test ends.
TEST(platform_classes, a_registered_name_is_refused_until_unregistered)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "uda twice";
    // RegisterClassA returns a non-zero atom on success and 0 on failure. The reason for a failure
    // is in GetLastError, which has to be read before another call replaces it.
    ASSERT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    wc.lpszClassName = "UDA TWICE";  // class names ignore case
    EXPECT_EQ(RegisterClassA(&wc), 0);

    EXPECT_TRUE(UnregisterClassA("uda twice", nullptr));
    EXPECT_FALSE(UnregisterClassA("uda twice", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    wc.lpszClassName = "uda twice";
    EXPECT_NE(RegisterClassA(&wc), 0);
    EXPECT_TRUE(UnregisterClassA("uda twice", nullptr));
}

// There is no DISPLAY check here, unlike in the tests that do make windows: the unknown class has
// to be refused whether or not a display can be reached.
TEST(platform_classes, a_window_of_an_unknown_class_is_not_made)
{
    EXPECT_EQ(CreateWindowExA(0, "no such class", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

// Nothing in this test takes messages from the queue, so whatever the log holds arrived while the
// API calls themselves were running.
TEST(platform_messages, sent_messages_reach_the_procedure_inside_the_calls)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // The log is shared between tests, and messages left by an earlier one could satisfy the
    // checks below.
    sent.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = class_name;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, class_name, "uda sent", WS_POPUP, 10, 10, 64, 48, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(saw(WM_CREATE));
    EXPECT_FALSE(saw(WM_ACTIVATE)) << "not shown yet";

    // Three calls that must each activate the window. Lambdas without captures convert to plain
    // function pointers, so they fit the table. ShowWindow returns the earlier visibility and
    // SetFocus the earlier focus window, neither of which means success, so those rows return TRUE
    // and the loop judges by the log alone.
    const struct {
        const char *call;
        BOOL (*make_active)(HWND);
    } activations[] = {
        {"ShowWindow", [](HWND w) { ShowWindow(w, SW_SHOW); return TRUE; }},
        {"SetForegroundWindow", [](HWND w) { return SetForegroundWindow(w); }},
        {"SetFocus", [](HWND w) { SetFocus(w); return TRUE; }},
    };
    // The window stays shown from the first row on, and the log is emptied for each row. The
    // second and third calls must therefore send a WM_ACTIVATE of their own.
    for (const auto &row : activations) {
        sent.clear();
        row.make_active(window);
        const logged_message *activate = last(WM_ACTIVATE);
        ASSERT_NE(activate, nullptr) << row.call;
        // The wParam of WM_ACTIVATE packs two values: the activation state in the low word and the
        // minimised flag in the high word.
        EXPECT_EQ(LOWORD(activate->wParam), WA_ACTIVE) << row.call;
        EXPECT_EQ(HIWORD(activate->wParam), 0) << row.call << ": not minimised";
    }

    sent.clear();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(saw(WM_DESTROY));
    EXPECT_FALSE(DestroyWindow(window)) << "a handle is dead once destroyed";
    // This works only after the window is gone, because a class that still has windows cannot be
    // unregistered.
    EXPECT_TRUE(UnregisterClassA(class_name, nullptr));
}

// Windows tells the active window it is no longer active, and that it has
// lost the keyboard, before it is destroyed.
TEST(platform_messages, the_active_window_is_deactivated_before_it_is_destroyed)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = class_name;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, class_name, "uda destroyed", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    // Showing the window logs messages too. Clearing here leaves only what DestroyWindow sends,
    // which matters because the comparison below is exact and one extra message would fail it.
    sent.clear();
    ASSERT_TRUE(DestroyWindow(window));
    std::vector<UINT> order;
    for (const logged_message &m : sent)
        order.push_back(m.message);
    const std::vector<UINT> expected = {WM_ACTIVATE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(order, expected);
    // The EXPECT above does not stop the test, so this guards the access to the first element.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(LOWORD(sent[0].wParam), WA_INACTIVE);

    // A window never shown was never active: it hears only its destruction.
    window = CreateWindowExA(0, class_name, "uda hidden", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    sent.clear();
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(saw(WM_ACTIVATE));
    EXPECT_FALSE(saw(WM_KILLFOCUS));
    EXPECT_TRUE(UnregisterClassA(class_name, nullptr));
}

// What the default procedure does for the messages a procedure forwards.
TEST(platform_messages, the_default_procedure_acts_as_on_windows)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = class_name;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND first = CreateWindowExA(0, class_name, "uda first", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND second = CreateWindowExA(0, class_name, "uda second", WS_POPUP, 40, 0, 32, 32, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the first window is shown, which gives it the focus that the second takes below.
    ShowWindow(first, SW_SHOW);

    // During creation a 0 answer to WM_NCCREATE makes CreateWindowExA give up, so this message
    // needs TRUE where most others need 0.
    EXPECT_EQ(TRUE, DefWindowProcA(first, WM_NCCREATE, 0, 0));
    // An activated window that is not minimised takes the focus from the other.
    sent.clear();
    EXPECT_EQ(0, DefWindowProcA(second, WM_ACTIVATE, WA_ACTIVE, 0));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, static_cast<UINT>(WM_KILLFOCUS)) << "to the first";
    EXPECT_EQ(sent[1].message, static_cast<UINT>(WM_SETFOCUS)) << "to the second";
    sent.clear();
    // MAKELONG(WA_ACTIVE, 1) is 0x00010001: active in the low word, and non-zero, so minimised, in
    // the high word.
    EXPECT_EQ(0, DefWindowProcA(first, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 1), 0));
    EXPECT_TRUE(sent.empty()) << "minimised, it does not take the focus";
    // Alt+F4 and the close command lead to WM_CLOSE, which destroys. Alt+F4
    // posts its close command, as Windows does.
    sent.clear();
    // Bit 29 of lParam says that Alt is held and the low word is the repeat count, giving
    // 0x20000001.
    EXPECT_EQ(0, DefWindowProcA(second, WM_SYSKEYDOWN, VK_F4, 1 | 1L << 29));
    EXPECT_FALSE(saw(WM_SYSCOMMAND)) << "posted, not sent";
    MSG m;
    // The posted close command is handled only once it is dispatched. The filter takes messages
    // for the second window and leaves those of the first in the queue.
    while (PeekMessageA(&m, second, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    EXPECT_TRUE(saw(WM_SYSCOMMAND));
    EXPECT_TRUE(saw(WM_CLOSE));
    EXPECT_EQ(0, DefWindowProcA(second, WM_CLOSE, 0, 0));
    EXPECT_FALSE(DestroyWindow(second)) << "WM_CLOSE destroyed it";
    // Windows keeps the low four bits of a system command for itself, so they must be masked off
    // before comparing: 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
    EXPECT_EQ(0, DefWindowProcA(first, WM_SYSCOMMAND, SC_CLOSE | 0x3, 0));
    EXPECT_TRUE(saw(WM_CLOSE));
    // Everything else is answered with 0.
    for (UINT message : {WM_CREATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW, WM_SIZE, WM_MOVE, WM_CHAR,
                         WM_SYSKEYUP, WM_LBUTTONDBLCLK, WM_DESTROY})
        EXPECT_EQ(0, DefWindowProcA(first, message, 1, 1)) << "message " << message;
    EXPECT_TRUE(DestroyWindow(first));
    EXPECT_TRUE(UnregisterClassA(class_name, nullptr));
}

TEST(platform_messages, a_class_with_windows_stays_registered)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = class_name;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, class_name, "uda busy", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClassA(class_name, nullptr));
    // The same unregister call is made on both sides of this line, so the window is the only thing
    // that held the class.
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA(class_name, nullptr));
}

TEST(platform_messages, the_quit_message_carries_the_exit_code)
{
    MSG msg;
    // Messages left by earlier tests would be peeked ahead of the quit message, so the queue is
    // emptied first.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    PostQuitMessage(7);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << "PM_NOREMOVE leaves it queued";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "an empty queue gives nothing at once";
}

TEST(platform_metrics, the_screen_size_is_the_display_s_unless_a_test_sets_it)
{
    // A separate Xlib connection supplies the expected size without going through the platform
    // layer.
    Display *x = XOpenDisplay(nullptr);
    if (!x)
        GTEST_SKIP() << "no X display";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), DisplayWidth(x, DefaultScreen(x)));
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), DisplayHeight(x, DefaultScreen(x)));
    test_set_screen_size(1280, 720);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
    // The chosen 1280 by 720 must not carry over into later tests.
    test_reset_platform();
    XCloseDisplay(x);

    // A popup window has no border or caption and FALSE means no menu, so the client area and the
    // window are the same size and the rectangle must come back unchanged.
    RECT rect{0, 0, 960, 720};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_POPUP, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
    EXPECT_EQ(rect.right, 960);
    EXPECT_EQ(rect.bottom, 720);
}

// ---- the GL context ---------------------------------------------------------------

TEST(platform_gl, the_cleared_back_buffer_reads_back_at_8_bits_a_channel)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(open_gl_window(320, 240)) << gl_window_error();
    GLint red = 0, green = 0, blue = 0, depth = 0;
    GLboolean double_buffered = GL_FALSE;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(green, 8);
    EXPECT_EQ(blue, 8);
    // Only a lower bound, since the display may offer a deeper buffer, such as 24 bits.
    EXPECT_GE(depth, 16);
    EXPECT_TRUE(double_buffered);

    // 229/255 is stored exactly in 8 bits. A 5-bit channel would round it to 28 of 31 and read
    // back about 230, so the exact comparison also checks the depth.
    glClearColor(1.0f, 0.0f, 229.0f / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unsigned char pixel[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The pixel is read before SwapBuffers, after which the content of the back buffer is
    // undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 229);

    // Fixed-function calls work: this is a compatibility context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A core profile context would report GL_INVALID_OPERATION for the matrix calls.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(gl_window_dc()));
    close_gl_window();
}

TEST(platform_gl, a_window_takes_one_pixel_format)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(open_gl_window(64, 48)) << gl_window_error();
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    EXPECT_EQ(ChoosePixelFormat(gl_window_dc(), &pfd), 1);
    // Opening the window has already set its format. Setting format 1 again is accepted, while a
    // different one is refused.
    EXPECT_TRUE(SetPixelFormat(gl_window_dc(), 1, &pfd)) << "the same format again";
    EXPECT_FALSE(SetPixelFormat(gl_window_dc(), 2, &pfd));
    pfd.dwFlags = PFD_DOUBLEBUFFER;  // neither OpenGL nor a window
    EXPECT_EQ(ChoosePixelFormat(gl_window_dc(), &pfd), 0);

    // Null arguments release the current context; the next call makes it current again before the
    // window is closed.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglMakeCurrent(gl_window_dc(), gl_window_context()));
    close_gl_window();
}

TEST(platform_gl, chosen_failures_fail_like_the_real_calls)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // Each name serves twice: it selects the call to fail, and it must begin the error text that
    // the failed open reports.
    const char *steps[] = {"RegisterClassA", "CreateWindowExA", "GetDC", "ChoosePixelFormat",
                           "SetPixelFormat", "wglCreateContext", "wglMakeCurrent"};
    for (const char *step : steps) {
        // The failure is used up by one call, which is why the second open in the same round
        // succeeds.
        test_fail_next(step);
        EXPECT_FALSE(open_gl_window(64, 48)) << step;
        // rfind with position 0 can match only at the start, so 0 means that the text begins with
        // the step's name.
        EXPECT_EQ(std::string(gl_window_error()).rfind(step, 0), 0u) << gl_window_error();
        EXPECT_EQ(gl_window(), nullptr) << step;
        EXPECT_TRUE(open_gl_window(64, 48)) << step << ": the next open works again";
        close_gl_window();
    }
    // The count runs across opens. Each open calls GetDC once, so the first open uses call 1 and
    // the second meets the failing call 2.
    test_fail_call("GetDC", 2);
    EXPECT_TRUE(open_gl_window(64, 48)) << "the first call goes through";
    close_gl_window();
    EXPECT_FALSE(open_gl_window(64, 48)) << "the second fails";
    test_reset_platform();
}

}  // namespace
