// The tests' window manager; see window_manager.h.
#include "support/window_manager.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A forked child becomes the display's window manager and serves map and configure requests in an
// endless loop, while the parent keeps only its pid. The child takes the root's redirection first
// and reports the result as one byte through a pipe, so wm_start returns only once the manager is
// in charge or has failed. This flag lives in the child's copy of memory and is set by the error
// handler. The loop has no way out of its own, so wm_stop kills and reaps the child.
static bool redirect_refused = false;

static int note_refusal(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        redirect_refused = true;
    return 0;
}

// Where the window is on the root, for the synthetic answer.
static void send_real_place(Display *display, Window window)
{
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return;
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    // XTranslateCoordinates gives the corner inside the border, while a synthetic configure event
    // carries the outer one: 105 with a border of 5 is sent as 100.
    event.xconfigure.x = x - attributes.border_width;
    event.xconfigure.y = y - attributes.border_width;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = attributes.border_width;
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    XSendEvent(display, window, False, StructureNotifyMask, &event);
}

static void answer(Display *display, const XConfigureRequestEvent &request, wm_answer how)
{
    XWindowChanges changes{};
    changes.x = request.x;
    changes.y = request.y;
    changes.width = request.width;
    changes.height = request.height;
    changes.border_width = request.border_width;
    changes.sibling = request.above;
    changes.stack_mode = request.detail;
    unsigned long mask = request.value_mask;
    switch (how) {
    case wm_grants:
        break;
    case wm_alters:
        changes.x += wm_offset_x;
        changes.y += wm_offset_y;
        break;
    case wm_refuses_and_says:
    case wm_refuses_silently:
        // The size may change, the place may not.
        mask &= ~static_cast<unsigned long>(CWX | CWY);
        break;
    }
    // Only fields whose bit is in the mask take effect, so values the client did not ask for,
    // including an offset added to them, are ignored.
    XConfigureWindow(display, request.window, static_cast<unsigned int>(mask), &changes);
    if (how == wm_refuses_and_says)
        send_real_place(display, request.window);
    XFlush(display);
}

[[noreturn]] static void run(const std::string &display_name, wm_answer how, int ready_fd)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        _exit(1);
    XSetErrorHandler(note_refusal);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
    // XSelectInput is only queued. This round trip brings in a BadAccess error, if there is one,
    // before the flag is read.
    XSync(display, False);
    const char ready = redirect_refused ? 'n' : 'y';
    if (write(ready_fd, &ready, 1) != 1 || redirect_refused)
        _exit(1);
    close(ready_fd);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest)
            XMapWindow(display, event.xmaprequest.window);
        else if (event.type == ConfigureRequest)
            answer(display, event.xconfigurerequest, how);
        XFlush(display);
    }
}

bool wm_start(window_manager &wm, const std::string &display_name, wm_answer how)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(ready[0]);
        run(display_name, how, ready[1]);
    }
    // Without this close the parent would hold a write end itself, and the read below would block
    // forever if the child died without writing.
    close(ready[1]);
    char answer_byte = 'n';
    const bool started = read(ready[0], &answer_byte, 1) == 1 && answer_byte == 'y';
    close(ready[0]);
    // Stored even on failure, so that wm_stop can reap the child.
    wm.pid = pid;
    if (!started)
        wm_stop(wm);
    return started;
}

void wm_stop(window_manager &wm)
{
    // The guard matters because kill with -1 would signal every process the user may signal.
    if (wm.pid <= 0)
        return;
    kill(wm.pid, SIGKILL);
    int status;
    waitpid(wm.pid, &status, 0);
    wm.pid = -1;
}
