// How long a sound takes from its key to its first sample: uda_walk's turn
// (E) beside a bare SDL2 program that plays the same samples on the same
// key (bench/support/sound_baseline.cpp), both through a PulseAudio server
// of the bench's own with a null sink, recorded with parec from the sink's
// monitor. The key is a real X key press (XTest) into each program's
// window in turn; the time is the frames recorded from the press to the
// first sample that sounds. Each iteration presses once in each, the
// order taking turns; the counters give each one's milliseconds and the
// ratio. Run from the build folder (uda_walk, bmp_cube/ and sounds/ in it)
// on an X display.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/pulse_server.h"

extern char **environ;

namespace {

constexpr int sound_rate = 44100;
constexpr int onset_level = 200;

pulse_server server;
pulse_recording recording;
Display *display;
pid_t walk_pid = -1, bare_pid = -1;
Window walk_window, bare_window;
bool ready = false;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

pid_t spawn(const std::vector<std::string> &command)
{
    std::vector<std::string> words;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "PULSE_SERVER=", 13) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            words.push_back(*e);
    words.push_back(pulse_environment(server));
    words.push_back("SDL_AUDIODRIVER=pulseaudio");
    std::vector<char *> env, argv;
    for (std::string &w : words)
        env.push_back(w.data());
    env.push_back(nullptr);
    std::vector<std::string> args = command;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) == 0 ? pid : -1;
}

Window find_window(Window under, const char *title)
{
    char *name = nullptr;
    if (XFetchName(display, under, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match)
            return under;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = find_window(children[i], title);
    if (children)
        XFree(children);
    return found;
}

Window wait_for_window(const char *title)
{
    for (int i = 0; i < 600; ++i) {
        if (Window w = find_window(DefaultRootWindow(display), title))
            return w;
        pause_ms(50);
    }
    return 0;
}

void stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

void stop_all()
{
    stop(walk_pid);
    stop(bare_pid);
    stop_recording(recording);
    stop_pulse_server(server);
}

bool start()
{
    if (ready)
        return true;
    display = XOpenDisplay(nullptr);
    if (!display || !start_pulse_server(server) || !start_recording(server, recording))
        return false;
    walk_pid = spawn({UDA_WALK_EXE});
    bare_pid = spawn({SOUND_BASELINE_EXE, "sounds/turn.wav"});
    walk_window = wait_for_window("UDA WALK");
    bare_window = wait_for_window("SOUND BASELINE");
    if (!walk_window || !bare_window)
        return false;
    std::atexit(stop_all);
    ready = true;
    return true;
}

long frames_now() { return static_cast<long>(recorded(recording).size() / 2); }

// The key pressed in the window; the milliseconds to the sound's first
// sample, -1 when none came.
double press_and_time(Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    pause_ms(300);
    const KeyCode e = XKeysymToKeycode(display, XK_e);
    const long mark = frames_now();
    XTestFakeKeyEvent(display, e, True, CurrentTime);
    XFlush(display);
    pause_ms(60);
    XTestFakeKeyEvent(display, e, False, CurrentTime);
    XFlush(display);
    pause_ms(700);
    const long onset = first_frame_at(recorded(recording), onset_level, mark);
    return onset < 0 ? -1 : (onset - mark) * 1000.0 / sound_rate;
}

void key_to_first_sample(benchmark::State &state)
{
    if (!start()) {
        state.SkipWithError("needs an X display, pulseaudio and parec, uda_walk and sounds/ here");
        return;
    }
    double walk_ms = 0, bare_ms = 0;
    int n = 0;
    for (auto _ : state) {
        const bool walk_first = n % 2 == 0;
        const double first = press_and_time(walk_first ? walk_window : bare_window);
        const double second = press_and_time(walk_first ? bare_window : walk_window);
        const double walk = walk_first ? first : second, bare = walk_first ? second : first;
        if (walk < 0 || bare < 0) {
            state.SkipWithError("a press was not heard");
            return;
        }
        walk_ms += walk;
        bare_ms += bare;
        ++n;
    }
    state.counters["walk_ms"] = walk_ms / n;
    state.counters["bare_ms"] = bare_ms / n;
    state.counters["ratio"] = walk_ms / bare_ms;
}
BENCHMARK(key_to_first_sample)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
