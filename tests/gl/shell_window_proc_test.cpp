// The program's window procedure on a real window: what it leaves to the
// default procedure takes effect as on Windows, so a procedure that
// swallowed those messages would show.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/input_state.h"

namespace {

const char proc_class[] = "uda window_proc test";

class window_proc_on_a_window : public ::testing::Test {
  protected:
    HWND window = nullptr;

    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        WNDCLASSA wc{};
        wc.lpfnWndProc = window_proc;
        wc.lpszClassName = proc_class;
        ASSERT_NE(RegisterClassA(&wc), 0);
        // Made only if WM_NCCREATE reaches the default procedure's TRUE.
        window = CreateWindowExA(0, proc_class, "uda proc", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        take_quit();
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        UnregisterClassA(proc_class, nullptr);
    }

    // Dispatches what waits, as the frame loop would; true when the quit
    // message came.
    static bool take_quit()
    {
        MSG m;
        bool quit = false;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT)
                quit = true;
            else
                DispatchMessageA(&m);
        }
        return quit;
    }
};

// A close through the system menu or Alt+F4 reaches WM_CLOSE, which posts
// the quit message; the screen saver and the monitor power-down are kept away.
TEST_F(window_proc_on_a_window, system_commands_and_alt_f4_go_to_the_default_procedure)
{
    const struct {
        const char *what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool quits;
    } rows[] = {
        {"close command", WM_SYSCOMMAND, SC_CLOSE, 0, true},
        {"close command, low bits set", WM_SYSCOMMAND, SC_CLOSE | 0x2, 0, true},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 1 | 1L << 29, true},
        {"F4 without Alt", WM_SYSKEYDOWN, VK_F4, 1, false},
        {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
        {"monitor power-down", WM_SYSCOMMAND, SC_MONITORPOWER, 2, false},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(0, window_proc(window, r.message, r.wParam, r.lParam)) << r.what;
        EXPECT_EQ(r.quits, take_quit()) << r.what;
    }
}

// The layer deactivates the active window before destroying it, as Windows
// does, and the procedure lets go of every key then.
TEST_F(window_proc_on_a_window, destroying_the_active_window_lets_every_key_go)
{
    ShowWindow(window, SW_SHOW);
    memset(key_down, 0, sizeof key_down);
    window_proc(window, WM_KEYDOWN, VK_UP, 1);
    ASSERT_EQ(1, key_down[VK_UP]);
    EXPECT_TRUE(DestroyWindow(window)) << "the active window is deactivated as it goes";
    window = nullptr;
    EXPECT_EQ(0, key_down[VK_UP]);
    EXPECT_EQ(1, window_active);
}

}  // namespace
