// Without a display that anyone can see, the layer opens no window and says
// why; a video driver chosen on purpose is used as asked.
#include <gtest/gtest.h>

#include "platform/platform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

LRESULT CALLBACK plain_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Tries to open a window in a child process (the video system starts once per
// process) with this environment; gives "ok" or the error text.
std::string open_window_with(const char *display, const char *driver)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        display ? setenv("DISPLAY", display, 1) : unsetenv("DISPLAY");
        driver ? setenv("SDL_VIDEODRIVER", driver, 1) : unsetenv("SDL_VIDEODRIVER");
        WNDCLASSA wc{};
        wc.lpfnWndProc = plain_proc;
        wc.lpszClassName = "uda display test";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(0, "uda display test", "x", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                                      nullptr, nullptr);
        char text[256] = "ok";
        if (!window && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      GetLastError(), 0, text, sizeof text, nullptr) == 0)
            strcpy(text, "failed without a text");
        ssize_t written = write(pipe_ends[1], text, strlen(text));
        _exit(written > 0 ? 0 : 1);
    }
    close(pipe_ends[1]);
    std::string result;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

TEST(platform_display, no_display_means_no_window_and_a_plain_reason)
{
    const struct {
        const char *display;
        const char *driver;
        const char *reason;
    } cases[] = {
        {nullptr, nullptr, "no display: DISPLAY is not set"},
        {"", nullptr, "no display: DISPLAY is not set"},
        {":987", nullptr, "cannot reach the X display :987"},
        // Chosen on purpose, the dummy driver is tried; it has no OpenGL.
        {nullptr, "dummy", "cannot create the window: "},
    };
    for (const auto &c : cases) {
        std::string result = open_window_with(c.display, c.driver);
        EXPECT_EQ(result.rfind(c.reason, 0), 0u)
            << "DISPLAY=" << (c.display ? c.display : "(unset)") << " SDL_VIDEODRIVER="
            << (c.driver ? c.driver : "(unset)") << ": " << result;
    }
}

}  // namespace
