// CPU cost of the software side of one frame, without a window: copying the
// backdrop into the frame, the fourteen HUD lines, the crosshair, all three
// together as a frame does them, and draw_frame's own work.
#include "frame/compose.h"
#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "text/text_draw.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

struct hud_row {
    const char *text;
    int x, y;
};

// The HUD as the frame writes it.
const hud_row hud[14] = {
    {hud_address_line, 9, 30},
    {hud_attribution_line, 9, 18},
    {"OpenGL viewport scaning 320x240.", 9, 54},
    {"Up,Down,Left,Right,Pgup,Pgdown,Lclick.", 9, 42},
    {"BRONDEL415 (ESC CLOSE) (MOVE WITH M)", 6, 239},
    {"F1 320x240", 6, 218},
    {"F2 640x480", 6, 206},
    {"F3 960x720", 6, 194},
    {"F4 1280x960", 6, 182},
    {"F5 DSC3", 6, 158},
    {"F6 BRICKOLD2", 6, 146},
    {"F7 BRICKOLD4", 6, 134},
    {"F8 4", 6, 122},
    {"F9 BRICKOLD3", 6, 110},
};

void prepare()
{
    if (frame_layer)
        return;
    create_frame_layers();
    paint_backdrop();
}

void copy_backdrop()
{
    std::memcpy(frame_layer, background_layer, 320 * 240 * 4);
}

void write_hud()
{
    for (const hud_row &row : hud) {
        std::snprintf(text_line, sizeof text_line, "%s", row.text);
        draw_text_c(row.x, row.y, 255, 255, 255);
    }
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

void BM_hud_lines(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        write_hud();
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
        write_hud();
        draw_crosshair_at(160, 120);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_software_side);

// draw_frame itself with no GL context current, so that its GL calls do
// nothing: what is left is its own work, the backdrop copy, the merge
// through the key of a read-back that holds a cube in its middle, the HUD
// and the crosshair (with the pointer queries it makes).
void BM_draw_frame_without_gl(benchmark::State &state)
{
    prepare();
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned char *p = readback_layer + 3 * (320 * y + x);
            const bool cube = x >= 110 && x < 210 && y >= 70 && y < 170;
            p[0] = cube ? static_cast<unsigned char>(x) : 255;
            p[1] = cube ? static_cast<unsigned char>(y) : 0;
            p[2] = cube ? 40 : 229;
        }
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_draw_frame_without_gl);

}  // namespace

BENCHMARK_MAIN();
