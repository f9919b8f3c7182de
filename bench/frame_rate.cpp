// Whole frames per second at each zoom on the current display: the
// program's own frame pass against a GL baseline that issues the same GL
// calls and does nothing else, and against an SDL2 renderer presenting a 320 x 240
// streaming texture; and the X round trips each frame makes. Run from the
// folder that holds bmp_cube/.
#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "uda/uda_program.h"
#include "shell/frame_loop.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "support/bench_window.h"
#include "frame/frame_layers.h"
#include "uda/bindings.h"
#include "world/state.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every X round trip of the process, Mesa's included: Xlib waits for its
// replies in xcb_wait_for_reply64, Mesa in the reply functions of libxcb and
// its extensions (which call xcb_wait_for_reply) and in xcb_request_check.
// The executable exports these in place of libxcb's and counts each request
// waited for once: Xlib asks twice for every reply it waits for.
static unsigned long long round_trips = 0;

static void count_wait(xcb_connection_t *c, uint64_t request)
{
    static struct {
        xcb_connection_t *connection;
        uint32_t request;
    } last[8];
    const uint32_t low = static_cast<uint32_t>(request);
    for (auto &l : last) {
        if (l.connection == c) {
            if (l.request != low)
                ++round_trips;
            l.request = low;
            return;
        }
        if (l.connection == nullptr) {
            l = {c, low};
            ++round_trips;
            return;
        }
    }
    ++round_trips;
}

template <typename F>
static F next_definition(F, const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

extern "C" void *xcb_wait_for_reply(xcb_connection_t *c, unsigned int request, xcb_generic_error_t **e)
{
    static auto real = next_definition(&xcb_wait_for_reply, "xcb_wait_for_reply");
    count_wait(c, request);
    return real(c, request, e);
}

extern "C" void *xcb_wait_for_reply64(xcb_connection_t *c, uint64_t request, xcb_generic_error_t **e)
{
    static auto real = next_definition(&xcb_wait_for_reply64, "xcb_wait_for_reply64");
    count_wait(c, request);
    return real(c, request, e);
}

extern "C" xcb_generic_error_t *xcb_request_check(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    static auto real = next_definition(&xcb_request_check, "xcb_request_check");
    count_wait(c, cookie.sequence);
    return real(c, cookie);
}

// Hands every waiting message to the window, so that the timed passes start
// from an empty queue.
static void drain_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The program's GL calls in the program's order and with its arguments,
// and none of its own work: no input, no backdrop, merge, HUD or
// crosshair. It draws the cube the program draws and presents the frame
// the program composed last.
static void gl_baseline_pass()
{
    static unsigned char rgb[320 * 240 * 3];
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glViewport(0, 0, 320, 240);
    draw_textured_cube(cube_extent);
    glLoadIdentity();
    glFlush();
    glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glPixelZoom(static_cast<float>(zoom_factor), static_cast<float>(zoom_factor));
    glEnable(GL_TEXTURE_2D);
    present_frame();
    SwapBuffers(device_context);
}

// Seconds, frames and round trips of one kind of frame.
struct frame_tally {
    double seconds = 0, frames = 0, trips = 0;
};

template <typename Pass>
static void run_block(frame_tally &tally, int frames, Pass pass)
{
    const unsigned long long trips_before = round_trips;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        pass();
    tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tally.frames += frames;
    tally.trips += static_cast<double>(round_trips - trips_before);
}

// The program's frame pass and the GL baseline in one window, taking turns
// in blocks of frames, so that whatever else the machine does falls on both
// alike. The program's pass is the frame loop's own with no input: the
// queue is polled, a frame is composed, presented and swapped, and the
// bindings look at the keys.
static void program_and_baseline(benchmark::State &state)
{
    start_program_state();
    const int zoom = static_cast<int>(state.range(0));
    if (!open_window_at(zoom)) {
        state.SkipWithError("no window");
        return;
    }
    paint_backdrop();
    drain_messages();
    frame_loop_pass(uda_program);  // a composed frame for the baseline to present
    constexpr int block = 24;
    frame_tally program, baseline;
    bool program_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == program_first)
                run_block(program, block, [] { frame_loop_pass(uda_program); });
            else
                run_block(baseline, block, [] { gl_baseline_pass(); });
        }
        program_first = !program_first;
    }
    glFinish();
    close_render_window();
    state.counters["program_fps"] = program.frames / program.seconds;
    state.counters["baseline_fps"] = baseline.frames / baseline.seconds;
    state.counters["ratio"] = (program.frames / program.seconds) / (baseline.frames / baseline.seconds);
    state.counters["program_round_trips"] = program.trips / program.frames;
    state.counters["baseline_round_trips"] = baseline.trips / baseline.frames;
}

// What a user would otherwise pick: an SDL2 renderer presenting a streaming
// texture at the same integer zoom.
static void sdl_renderer_frame(benchmark::State &state)
{
    const int zoom = static_cast<int>(state.range(0));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window *window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * zoom,
                                          240 * zoom, SDL_WINDOW_BORDERLESS);
    SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture *texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, 320, 240) : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
    } else {
        static unsigned char pixels[320 * 240 * 4];
        unsigned char shade = 0;
        for (auto _ : state) {
            std::memset(pixels, shade++, sizeof pixels);
            SDL_UpdateTexture(texture, nullptr, pixels, 320 * 4);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        set_fps(state, static_cast<double>(state.iterations()));
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0) state.SetLabel(info.name);
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

BENCHMARK(program_and_baseline)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(sdl_renderer_frame)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

BENCHMARK_MAIN();
