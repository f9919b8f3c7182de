#pragma once
// Drives a real program on an X display as a user would: starts it (`uda`
// unless told otherwise), finds its window by title, sends real input
// through XTest, reads the window's pixels, minimises it, asks it to close
// and collects its exit status.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct x_session {
    // The program: its command line, run as given (empty: UDA_EXE alone), and
    // the title of its window. A Windows build runs as {wine, "uda.exe"}.
    std::vector<std::string> command;
    std::string title = "UDA";
    // "NAME=value" words added to the program's environment, e.g. from
    // slow_disk() (support/slow_disk.h).
    std::vector<std::string> environment;

    Display *display = nullptr;
    std::string display_name;  // e.g. ":12"
    std::string run_dir;       // working directory of the program
    std::string stderr_path;   // the program's standard error goes here
    std::string stdout_path;   // and its standard output here
    pid_t pid = -1;
    bool exited = false;
    int exit_status = -1;      // exit code, or 128 + signal
    Window window = 0;         // the program's window, once found
};

// An RGB picture, rows from the top.
struct x_picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The display to use: $DISPLAY, or "" when none is set.
std::string x_default_display();

// A fresh folder holding copies of the run folder's bmp_cube/, sounds/ and map/
// (from: another run folder than UDA_RUN_DIR), for tests that change the
// files the program reads. Empty string on failure.
std::string x_copy_run_folder(const char *from = nullptr);

// Connects to the display (nullptr: x_default_display()). False when it
// cannot be opened or has no XTest.
bool x_connect(x_session &s, const char *display_name = nullptr);

// Starts the session's program with DISPLAY set to display_name (nullptr:
// the session's display; "" : DISPLAY unset), working in run_dir (nullptr:
// UDA_RUN_DIR).
bool x_start_program(x_session &s, const char *display_name = nullptr, const char *run_dir = nullptr);

// Waits until a viewable top-level window with the session's title exists
// (and, when width > 0, has that size); stores it in s.window.
bool x_wait_for_window(x_session &s, int timeout_ms, int width = 0, int height = 0);

// The window's outer rectangle in root coordinates.
bool x_window_geometry(x_session &s, int *x, int *y, int *width, int *height);

// Real input through XTest. Keys are keysyms (XK_F1, XK_Escape, XK_m ...);
// pointer moves are absolute screen coordinates; buttons are 1 left, 2
// middle, 3 right.
void x_key(x_session &s, unsigned long keysym, bool down);
// A tap is held longer than a frame takes at zoom 4: a key released before
// the next idle pass has its down and up handled together and never acts.
void x_tap_key(x_session &s, unsigned long keysym, int hold_ms = 150);
// A key by its code, whatever symbol the keymap gives it now.
void x_key_code(x_session &s, unsigned int keycode, bool down);
void x_move_pointer(x_session &s, int screen_x, int screen_y);
// The pointer put there by a warp, as remote desktops and some tablets
// move it: no device motion comes with it.
void x_warp_pointer(x_session &s, int screen_x, int screen_y);
void x_button(x_session &s, unsigned int button, bool down);

// Changes the display's keymap as a user would, with `setxkbmap` or
// `xmodmap` and its arguments, and reconnects, so that x_key finds keys by
// their new symbols. False when the tool fails.
bool x_change_keymap(x_session &s, const std::vector<std::string> &command);
// Runs such a tool on a display without a session; false when it fails.
bool x_run_keymap_tool(const std::string &display_name, const std::vector<std::string> &command);

// The window's pixels now.
bool x_grab_window(x_session &s, x_picture *picture);
// A part of them: width x height window pixels from (x, y), y from the top.
bool x_grab_area(x_session &s, int x, int y, int width, int height, x_picture *picture);
// Is the program's crosshair drawn with its centre on frame pixel (fx, fy)
// at this zoom, the frame's top-left corner at window pixel (left, top)?
// Its centre and a point on each arm are white.
bool x_crosshair_shown(x_session &s, int zoom, int fx, int fy, int left = 0, int top = 0);
// RGB at window x, y (y from the top); false outside the picture.
bool x_pixel(const x_picture &picture, int x, int y, unsigned char rgb[3]);
// Writes a binary PPM, to look at a picture when a test fails.
bool x_save_ppm(const x_picture &picture, const char *path);

// Minimise and restore through _NET_WM_STATE_HIDDEN, as a window manager
// would mark it; the window itself stays mapped.
void x_minimise(x_session &s);
void x_restore(x_session &s);

// A close request (WM_DELETE_WINDOW), as a window manager sends it.
void x_request_close(x_session &s);

// True when the program has exited within timeout_ms; s.exit_status holds
// its status then.
bool x_wait_exit(x_session &s, int timeout_ms);
bool x_running(x_session &s);

// What the program wrote to standard error and standard output so far.
std::string x_program_stderr(const x_session &s);
std::string x_program_stdout(const x_session &s);

// Sleeps while keeping the display's event queue drained.
void x_pause(x_session &s, int ms);

// Calls `done` every few milliseconds until it holds or timeout_ms pass;
// true when it held.
template <typename F>
bool x_wait_until(x_session &s, int timeout_ms, F done)
{
    for (int waited = 0;; waited += 5) {
        if (done())
            return true;
        if (waited >= timeout_ms)
            return false;
        x_pause(s, 5);
    }
}

// Kills the program if it still runs, closes the display connection.
void x_end(x_session &s);
