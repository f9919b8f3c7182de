// Drives the real program on an X display; see x_session.h.
#include "support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

// Windows come and go during a zoom switch; a request on one that has just
// gone must not end the test process.
static int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// Steady time in milliseconds, so that a deadline worked out as now plus a timeout holds even when
// the wall clock is set meanwhile.
static long now_ms()
{
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string x_default_display()
{
    const char *d = getenv("DISPLAY");
    return d ? d : "";
}

// Returns the new folder's path, or an empty string when a step fails. The folder belongs to the
// caller: x_end leaves it in place, so that a second program can be started in it.
std::string x_copy_run_folder(const char *from_dir)
{
    // mkdtemp writes the name it chose over the X's, so this must be a writable array; from then
    // on it holds the path.
    char pattern[] = "/tmp/uda_run_XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    std::error_code error;
    fs::path from = from_dir ? from_dir : UDA_RUN_DIR;
    fs::copy(from / "bmp_cube", fs::path(pattern) / "bmp_cube", fs::copy_options::recursive, error);
    if (error)
        return "";
    // The walk's sounds, where the folder has them (uda's alone has none).
    if (fs::exists(from / "sounds"))
        fs::copy(from / "sounds", fs::path(pattern) / "sounds", fs::copy_options::recursive, error);
    if (error)
        return "";
    fs::create_directory(fs::path(pattern) / "map", error);
    return error ? "" : pattern;
}

bool x_connect(x_session &s, const char *display_name)
{
    // Xlib's own handler ends the process on an error. This one holds for the whole process and
    // every connection in it, so a request that failed shows only in what its call returns.
    XSetErrorHandler(ignore_x_errors);
    s.display_name = display_name ? display_name : x_default_display();
    if (s.display_name.empty())
        return false;
    // A server whose last client has just left resets itself and refuses
    // connections meanwhile; this session holds one from here on, so that the
    // program it starts never meets a reset.
    for (int attempt = 0; attempt < 100 && !s.display; ++attempt) {
        // A hundred tries, 20 ms apart, give a resetting server about two seconds.
        s.display = XOpenDisplay(s.display_name.c_str());
        if (!s.display)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!s.display)
        return false;
    int event_base, error_base, major, minor;
    // Keys, buttons and pointer motion are sent through XTest. Without it the connection is closed
    // and set to null, so that x_end does not close it again.
    if (!XTestQueryExtension(s.display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(s.display);
        s.display = nullptr;
        return false;
    }
    return true;
}

static std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A null display_name means the session's display; an empty one starts the program with no DISPLAY
// at all. True says only that the fork worked: a run folder that cannot be entered shows later as
// exit status 126, a program that cannot be executed as 127.
bool x_start_program(x_session &s, const char *display_name, const char *run_dir)
{
    std::string display = display_name ? display_name : s.display_name;
    s.run_dir = run_dir ? run_dir : UDA_RUN_DIR;
    std::vector<std::string> command = s.command.empty() ? std::vector<std::string>{UDA_EXE} : s.command;
    // The pointers lead into the strings of command, which must stay unchanged until execv.
    std::vector<char *> argv;
    for (std::string &word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    char out_pattern[] = "/tmp/uda_out_XXXXXX";
    char err_pattern[] = "/tmp/uda_err_XXXXXX";
    int out_fd = mkstemp(out_pattern);
    int err_fd = mkstemp(err_pattern);
    if (out_fd < 0 || err_fd < 0)
        return false;
    s.stdout_path = out_pattern;
    s.stderr_path = err_pattern;
    // Clears what an earlier run left, so that its exit status and window are not taken for the
    // new program's.
    s.exited = false;
    s.exit_status = -1;
    s.window = 0;

    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Files rather than pipes: the program never blocks because nobody reads, and its output
        // can be read while it runs or after it has ended.
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (chdir(s.run_dir.c_str()) != 0)
            _exit(126);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        // A device that plays nowhere, so that only the tests that ask for
        // sound (through the environment below) meet a missing one.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Comes after the settings above, so an entry such as SDL_AUDIODRIVER=name replaces the
        // dummy. putenv keeps the pointer itself, which is good here because the child's copy of
        // the session lasts until execv.
        for (std::string &word : s.environment)
            putenv(word.data());
        // No search along PATH, and a relative path counts from the run folder, since chdir came
        // first.
        execv(argv[0], argv.data());
        // Not exit, which would run the test process's exit handlers and write out its buffered
        // output a second time from the child.
        _exit(127);
    }
    close(out_fd);
    close(err_fd);
    s.pid = pid;
    return true;
}

// Tries the old WM_NAME first, then the UTF-8 _NET_WM_NAME; either one matching in full is enough.
static bool has_name(Display *display, Window window, const char *name)
{
    char *wm_name = nullptr;
    bool match = false;
    if (XFetchName(display, window, &wm_name) && wm_name) {
        match = strcmp(wm_name, name) == 0;
        XFree(wm_name);
    }
    if (match)
        return true;
    Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 64, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // The lengths are compared first, so memcmp stays within both strings.
        match = type == utf8 && count == strlen(name) && memcmp(data, name, count) == 0;
        XFree(data);
    }
    return match;
}

// A window that says which process made it must be the program's.
static bool owned_by(Display *display, Window window, pid_t pid)
{
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    bool mine = true;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands 32-bit properties over as an array of long, whatever the size of a long,
        // hence the cast. A window without a usable process id is accepted.
        mine = count != 1 || *(unsigned long *)data == (unsigned long)pid;
        XFree(data);
    }
    return mine;
}

// Starting from the root at depth 0 it looks up to three levels down, which finds a window that a
// window manager has put inside a frame of its own.
static Window find_named(Display *display, Window parent, const char *name, pid_t pid, int depth)
{
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    // The topmost match first: a window just created stacks above an old one.
    for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        // A window that is not viewable has no viewable descendants, so its whole branch is
        // skipped. One that vanished since the query fails here too.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (has_name(display, children[i], name) && owned_by(display, children[i], pid))
            found = children[i];
        else if (depth < 2)
            found = find_named(display, children[i], name, pid, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

// A width of 0 or less accepts any size. The search starts afresh each round, because the program
// may replace its window while it changes size. It runs at least once, even with no time allowed,
// and gives up early when the program ends.
bool x_wait_for_window(x_session &s, int timeout_ms, int width, int height)
{
    long end = now_ms() + timeout_ms;
    do {
        XSync(s.display, False);
        Window w = find_named(s.display, DefaultRootWindow(s.display), s.title.c_str(), s.pid, 0);
        if (w) {
            s.window = w;
            int x, y, ww, wh;
            if (width <= 0 || (x_window_geometry(s, &x, &y, &ww, &wh) && ww == width && wh == height))
                return true;
        }
        if (!x_running(s))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (now_ms() < end);
    return false;
}

// Asks the server to translate the window's corner, because the position in the attributes is
// relative to the parent, which may be a frame. x and y are the outer corner, border included;
// width and height leave the border out.
bool x_window_geometry(x_session &s, int *x, int *y, int *width, int *height)
{
    XWindowAttributes attributes;
    if (!s.window || !XGetWindowAttributes(s.display, s.window, &attributes))
        return false;
    Window child;
    int root_x = 0, root_y = 0;
    if (!XTranslateCoordinates(s.display, s.window, DefaultRootWindow(s.display), 0, 0, &root_x, &root_y, &child))
        return false;
    *x = root_x - attributes.border_width;
    *y = root_y - attributes.border_width;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// The keysym only picks the physical key: no modifier is pressed with it, so a shifted character
// needs its own Shift press. The XSync returns once the server has handled the event.
void x_key(x_session &s, unsigned long keysym, bool down)
{
    KeyCode code = XKeysymToKeycode(s.display, (KeySym)keysym);
    // XTest's last argument is a delay in milliseconds; CurrentTime is 0, so the event happens at
    // once.
    XTestFakeKeyEvent(s.display, code, down ? True : False, CurrentTime);
    XSync(s.display, False);
}

void x_key_code(x_session &s, unsigned int keycode, bool down)
{
    XTestFakeKeyEvent(s.display, keycode, down ? True : False, CurrentTime);
    XSync(s.display, False);
}

bool x_run_keymap_tool(const std::string &display_name, const std::vector<std::string> &command)
{
    std::vector<std::string> words = command;
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        setenv("DISPLAY", display_name.c_str(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Xlib keeps a copy of the keymap for each connection, so x_key would go on looking up keysyms in
// the old one. Window ids belong to the server, so s.window stays valid on the new connection.
bool x_change_keymap(x_session &s, const std::vector<std::string> &command)
{
    if (!x_run_keymap_tool(s.display_name, command))
        return false;
    // A new connection reads the new keymap; the old one goes only after,
    // so that the server never loses its last client.
    Display *fresh = XOpenDisplay(s.display_name.c_str());
    if (!fresh)
        return false;
    XCloseDisplay(s.display);
    s.display = fresh;
    return true;
}

void x_tap_key(x_session &s, unsigned long keysym, int hold_ms)
{
    x_key(s, keysym, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
    x_key(s, keysym, false);
}

void x_move_pointer(x_session &s, int screen_x, int screen_y)
{
    XTestFakeMotionEvent(s.display, DefaultScreen(s.display), screen_x, screen_y, CurrentTime);
    XSync(s.display, False);
}

void x_warp_pointer(x_session &s, int screen_x, int screen_y)
{
    // With no source window and the root as destination, the coordinates are absolute.
    XWarpPointer(s.display, None, DefaultRootWindow(s.display), 0, 0, 0, 0, screen_x, screen_y);
    XSync(s.display, False);
}

void x_button(x_session &s, unsigned int button, bool down)
{
    XTestFakeButtonEvent(s.display, button, down ? True : False, CurrentTime);
    XSync(s.display, False);
}

// The position of the mask's lowest set bit: 0xFF00 gives 8. An empty mask gives 0 instead of
// looping for ever.
static int mask_shift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

bool x_grab_window(x_session &s, x_picture *picture)
{
    XWindowAttributes attributes;
    if (!s.window || !XGetWindowAttributes(s.display, s.window, &attributes))
        return false;
    return x_grab_area(s, 0, 0, attributes.width, attributes.height, picture);
}

// x and y count from the window's top-left corner. The picture is left as it was when the grab
// fails; otherwise it holds three bytes a pixel, rows from the top.
bool x_grab_area(x_session &s, int x, int y, int width, int height, x_picture *picture)
{
    if (!s.window)
        return false;
    XImage *image = XGetImage(s.display, s.window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    picture->width = width;
    picture->height = height;
    picture->rgb.assign((size_t)picture->width * picture->height * 3, 0);
    unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    int shifts[3], maxima[3];
    for (int c = 0; c < 3; ++c) {
        shifts[c] = mask_shift(masks[c]);
        maxima[c] = (int)(masks[c] >> shifts[c]);
    }
    for (int py = 0; py < picture->height; ++py)
        for (int px = 0; px < picture->width; ++px) {
            unsigned long pixel = XGetPixel(image, px, py);
            unsigned char *out = &picture->rgb[((size_t)py * picture->width + px) * 3];
            for (int c = 0; c < 3; ++c) {
                unsigned long v = (pixel & masks[c]) >> shifts[c];
                // Scales a narrower channel to 0..255: with 5 bits the maximum is 31, so 31
                // becomes 255 and 16 becomes 131. A channel with no mask gives 0 rather than a
                // division by zero.
                out[c] = (unsigned char)(maxima[c] == 255 ? v : (maxima[c] ? v * 255 / maxima[c] : 0));
            }
        }
    XDestroyImage(image);
    return true;
}

// fx, fy is a frame pixel with rows counted from the bottom; left, top is the frame's corner in
// the window. At zoom 3 with fx 160, fy 120 and no offset, it grabs 27 x 27 pixels from (468,
// 345). The centre and the points three frame pixels away on each side must be pure white.
bool x_crosshair_shown(x_session &s, int zoom, int fx, int fy, int left, int top)
{
    x_picture area;
    if (!x_grab_area(s, left + (fx - 4) * zoom, top + (239 - fy - 4) * zoom, 9 * zoom, 9 * zoom, &area))
        return false;
    const int points[5][2] = {{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}};
    for (const auto &p : points) {
        unsigned char c[3];
        if (!x_pixel(area, (4 + p[0]) * zoom + zoom / 2, (4 - p[1]) * zoom + zoom / 2, c) || c[0] != 255 ||
            c[1] != 255 || c[2] != 255)
            return false;
    }
    return true;
}

// Outside the picture rgb is left untouched, so a caller that ignores the result should set it
// first.
bool x_pixel(const x_picture &picture, int x, int y, unsigned char rgb[3])
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return false;
    memcpy(rgb, &picture.rgb[((size_t)y * picture.width + x) * 3], 3);
    return true;
}

bool x_save_ppm(const x_picture &picture, const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    fprintf(f, "P6\n%d %d\n255\n", picture.width, picture.height);
    bool ok = fwrite(picture.rgb.data(), 1, picture.rgb.size(), f) == picture.rgb.size();
    // Closing writes out what is still buffered, so its result counts as well; it comes first so
    // that the file is closed even after a short write.
    return fclose(f) == 0 && ok;
}

// Writes the state on the window directly, as a window manager would. Restoring writes a list of
// no atoms, and either way the states listed before are replaced.
static void set_hidden(x_session &s, bool hidden)
{
    Atom state = XInternAtom(s.display, "_NET_WM_STATE", False);
    Atom hidden_atom = XInternAtom(s.display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(s.display, s.window, state, XA_ATOM, 32, PropModeReplace, (unsigned char *)&hidden_atom,
                    hidden ? 1 : 0);
    XSync(s.display, False);
}

void x_minimise(x_session &s) { set_hidden(s, true); }
void x_restore(x_session &s) { set_hidden(s, false); }

// Only asks, as a window manager's close button does; whether and when the program ends is for
// x_wait_exit to find out.
void x_request_close(x_session &s)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = s.window;
    event.xclient.message_type = XInternAtom(s.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(s.display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(s.display, s.window, False, NoEventMask, &event);
    XSync(s.display, False);
}

// An end by signal is given as a shell gives it: SIGKILL, number 9, becomes 137.
static void collect(x_session &s, int status)
{
    s.exited = true;
    s.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// waitpid hands over a child's status only once, so the first call that sees the end stores it in
// the session, and later calls answer from there.
bool x_running(x_session &s)
{
    if (s.pid <= 0 || s.exited)
        return false;
    int status;
    if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
        collect(s, status);
        return false;
    }
    return true;
}

// A timeout leaves the program running. False also when none was started.
bool x_wait_exit(x_session &s, int timeout_ms)
{
    long end = now_ms() + timeout_ms;
    while (x_running(s)) {
        if (now_ms() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return s.exited;
}

// To be read before x_end, which deletes both files.
std::string x_program_stderr(const x_session &s) { return read_file(s.stderr_path); }
std::string x_program_stdout(const x_session &s) { return read_file(s.stdout_path); }

// The sync comes first, so that the time counts from when the server has handled the requests sent
// so far.
void x_pause(x_session &s, int ms)
{
    if (s.display)
        XSync(s.display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Kills a program that still runs and waits for it, so that no zombie is left. Can be called
// again, or on a session that never started: each part checks whether there is something to end.
void x_end(x_session &s)
{
    if (x_running(s)) {
        kill(s.pid, SIGKILL);
        int status;
        if (waitpid(s.pid, &status, 0) == s.pid)
            collect(s, status);
    }
    if (s.display) {
        XCloseDisplay(s.display);
        s.display = nullptr;
    }
    if (!s.stdout_path.empty())
        unlink(s.stdout_path.c_str());
    if (!s.stderr_path.empty())
        unlink(s.stderr_path.c_str());
}
