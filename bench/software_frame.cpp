// CPU cost of the software side of one frame, without a window: copying the
// backdrop into the frame, the merge of the read-back over it through the
// key, the fourteen HUD lines, the crosshair, the copy, HUD and crosshair
// together, the part of draw_frame that runs while GL draws, and
// draw_frame's own work.
#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "frame/frame_layers.h"
#include "shell/render_window.h"
#include "frame/lines.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

// With no context, glReadPixels does nothing and the read-back would sit
// cold in memory, where in the program the merge finds it just written.
// While draw_frame is timed, this stand-in writes it as GL would, untimed.
benchmark::State *timed;
std::vector<unsigned char> read_back;

extern "C" void __real_glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
extern "C" void __wrap_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                    void *pixels)
{
    if (!timed) {
        __real_glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    timed->PauseTiming();
    std::memcpy(pixels, read_back.data(), read_back.size());
    timed->ResumeTiming();
}

namespace {

void prepare()
{
    if (frame_layer)
        return;
    create_frame_layers();
    paint_backdrop();
}

// A read-back that holds a 100 x 100 cube in its middle, the key around it.
void cube_readback()
{
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned char *p = readback_layer + 3 * (320 * y + x);
            const bool cube = x >= 110 && x < 210 && y >= 70 && y < 170;
            p[0] = cube ? static_cast<unsigned char>(x) : 255;
            p[1] = cube ? static_cast<unsigned char>(y) : 0;
            p[2] = cube ? 40 : 229;
        }
}

void copy_backdrop()
{
    std::memcpy(frame_layer, background_layer, 320 * 240 * 4);
}

void BM_backdrop_copy(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        copy_backdrop();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_backdrop_copy);

void BM_merge_readback(benchmark::State &state)
{
    prepare();
    cube_readback();
    for (auto _ : state) {
        merge_readback();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_merge_readback);

void BM_hud_lines(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        draw_hud();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_hud_lines);

void BM_crosshair(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        draw_crosshair_at(160, 120);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_crosshair);

void BM_software_side(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        copy_backdrop();
        draw_hud();
        draw_crosshair_at(160, 120);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_software_side);

// What draw_frame does while the renderer draws the cube: the backdrop
// copy, the HUD and the cursor's place. The rest of draw_frame's own work is
// what a frame waits for.
void BM_while_gl_draws(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        copy_backdrop();
        draw_hud();
        benchmark::DoNotOptimize(cursor_frame_x(main_window));
        benchmark::DoNotOptimize(cursor_frame_y(main_window));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_while_gl_draws);

// draw_frame itself with no GL context current, so that its GL calls do
// nothing: what is left is its own work, the backdrop copy, the merge
// through the key of a read-back that holds a cube in its middle, the HUD
// and the crosshair (with the pointer queries it makes).
void BM_draw_frame_without_gl(benchmark::State &state)
{
    prepare();
    cube_readback();
    read_back = std::vector<unsigned char>(readback_layer, readback_layer + 3 * 320 * 240);
    timed = &state;
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
    timed = nullptr;
    read_back.clear();
}
BENCHMARK(BM_draw_frame_without_gl);

}  // namespace

BENCHMARK_MAIN();
