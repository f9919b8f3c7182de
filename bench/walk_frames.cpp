// uda_walk's frames against uda's, in one process on the current display:
// frames/s at zoom 3 of both programs' frame passes, the walk's in
// fullscreen at the biggest zoom the display holds beside its window's, the cells each walk
// frame hands to GL, and the share of those cells that shows at least one
// pixel. The walk frames go round a fixed tour of the carved dungeon, the
// way a walker would go. For comparison, the same frame with a plain flood
// fill through open cells in a 60 degree cone; the full map, and the full
// map at 1 pixel a cell panned across the level. Run from the folder that
// holds bmp_cube/.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "support/bench_window.h"
#include "frame/frame_layers.h"
#include "walk/automap.h"
#include "walk/map_view.h"
#include "walk/sight.h"
#include "walk/walk_hud.h"
#include "walk/walk_frame.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/cell_render.h"
#include "shell/input_state.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

namespace {

struct tour_stop {
    int x, y, level, facing;
};
std::vector<tour_stop> tour;

// A walk from the start cell: mostly forward, turning where the way ahead
// is rock and now and then anyway, a level up or down where that is open.
// Its own generator, so that the program's stays untouched.
void make_tour()
{
    unsigned state = 12345;
    auto draw = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    place_walker_at_start();
    for (int i = 0; i < 256; ++i) {
        const unsigned r = draw();
        if (r % 10 == 0)
            climb_walker(r % 20 == 0 ? 1 : -1, 0);
        else if (r % 10 < 3 || step_walker(1, 0) != move_done)
            turn_walker(r % 2 ? 1 : -1, 0);
        tour.push_back({walker_x, walker_y, walker_level, walker_facing});
    }
}

// The program's state and the tour, made once a process.
void start_walk_state()
{
    start_program_state();
    if (tour.empty())
        make_tour();
}

void go_to(const tour_stop &stop)
{
    walker_x = stop.x;
    walker_y = stop.y;
    walker_level = stop.level;
    walker_facing = stop.facing;
    settle_walker();
}

eye_frame eye_at(const tour_stop &stop)
{
    go_to(stop);
    return eye_from_pose(walker_pose(0));
}

// The flood fill: every open cell reached through open cells within
// view_radius whose centre lies within 30 degrees of the forward direction,
// handed when it borders rock.
void flood_fill_cells(const eye_frame &eye)
{
    sight_wall_count = 0;
    sight_flag_count = 0;
    const int s[3] = {static_cast<int>(std::lround(eye.position[0])), static_cast<int>(std::lround(eye.position[1])),
                      static_cast<int>(std::lround(eye.position[2]))};
    static std::vector<int> seen(map_cells, 0);
    static int mark = 0;
    ++mark;
    std::vector<sight_cell> queue = {{s[0], s[1], s[2]}};
    seen[cell_index(s[0], s[1], s[2])] = mark;
    const float cos_limit = std::cos(30.0f * 3.14159265f / 180.0f);
    for (size_t head = 0; head < queue.size(); ++head) {
        const sight_cell c = queue[head];
        bool rock_beside = false;
        const int steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto &d : steps) {
            const int n[3] = {c.x + d[0], c.y + d[1], c.level + d[2]};
            if (!cell_is_open(n[0], n[1], n[2])) {
                rock_beside = rock_beside || (n[0] >= 0 && n[0] < map_size && n[1] >= 0 && n[1] < map_size &&
                                              n[2] >= 0 && n[2] < map_levels);
                continue;
            }
            const int i = cell_index(n[0], n[1], n[2]);
            if (seen[i] == mark)
                continue;
            const float v[3] = {n[0] - eye.position[0], n[1] - eye.position[1], n[2] - eye.position[2]};
            const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (length > view_radius)
                continue;
            const float along = v[0] * eye.forward[0] + v[1] * eye.forward[1] + v[2] * eye.forward[2];
            if (along < cos_limit * length)
                continue;
            seen[i] = mark;
            queue.push_back({n[0], n[1], n[2]});
        }
        if (rock_beside)
            sight_walls[sight_wall_count++] = c;
    }
}

void present_and_swap()
{
    present_shown_frame();
    SwapBuffers(device_context);
}

// A walk frame whose cells come from `choose` rather than from sight.
template <typename Choose>
void frame_with(const eye_frame &eye, Choose choose)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    count_composed_frame();
    choose(eye);
    draw_walk_view(eye);
    merge_gl_render();
    draw_walk_hud({0, sight_wall_count, 0, "", nullptr});
    draw_crosshair();
    present_and_swap();
}

// Frames/s of `pass`, once an iteration, in a window at the benchmark's
// zoom over `backdrop`; the program's state is already started. False if
// no window opened.
template <typename Pass>
bool time_frames(benchmark::State &state, void (*backdrop)(), Pass pass, bool fullscreen = false)
{
    if (!open_window_at(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no window");
        return false;
    }
    if (fullscreen && !enter_fullscreen()) {
        state.SkipWithError("no fullscreen");
        close_render_window();
        return false;
    }
    backdrop();
    for (auto _ : state)
        pass();
    glFinish();
    close_render_window();
    set_fps(state, static_cast<double>(state.iterations()));
    return true;
}

// uda's own frame pass, as its frame loop runs it.
void uda_frame(benchmark::State &state)
{
    start_walk_state();
    time_frames(state, paint_backdrop, [] {
        draw_frame();
        present_and_swap();
    });
}

// uda_walk's frame pass at each stop of the tour in turn.
void walk_frame(benchmark::State &state)
{
    start_walk_state();
    size_t stop = 0;
    double cells = 0;
    const bool timed = time_frames(state, paint_walk_backdrop, [&] {
        go_to(tour[stop++ % tour.size()]);
        compose_walk_frame();
        present_and_swap();
        cells += sight_wall_count;
    });
    if (timed)
        state.counters["cells"] = cells / static_cast<double>(state.iterations());
}

// The same tour in fullscreen over the display's monitor, at the biggest
// zoom it holds (the counter "zoom"), beside the window's walk_frame.
void walk_fullscreen_frame(benchmark::State &state)
{
    start_walk_state();
    size_t stop = 0;
    int zoom = 0;
    time_frames(
        state, paint_walk_backdrop,
        [&] {
            go_to(tour[stop++ % tour.size()]);
            compose_walk_frame();
            present_and_swap();
            zoom = shown_frame().zoom;
        },
        true);
    state.counters["zoom"] = zoom;
}

// The same tour with the full map shown in place of the view.
void walk_full_map_frame(benchmark::State &state)
{
    start_walk_state();
    size_t stop = 0;
    full_map_shown = true;
    time_frames(state, paint_walk_backdrop, [&] {
        go_to(tour[stop++ % tour.size()]);
        compose_walk_frame();
        present_and_swap();
    });
    full_map_shown = false;
}

// The full map at 1 pixel a cell, the whole level's width, panned a row
// each frame from its top edge to its bottom edge and back, beside the
// view's walk_frame.
void walk_full_map_panned_frame(benchmark::State &state)
{
    start_walk_state();
    go_to(tour[0]);
    open_full_map();
    const int rows = map_size - map_view_rows(1);
    int frame = 0;
    time_frames(state, paint_walk_backdrop, [&] {
        const int k = frame++ % (2 * rows);
        show_full_map_part({1, 0, k < rows ? k : 2 * rows - k});
        compose_walk_frame();
        present_and_swap();
    });
    close_full_map();
}

// uda_walk's frame pass standing at the tour's stop with the most cells.
void walk_busiest_frame(benchmark::State &state)
{
    start_walk_state();
    const view_lens lens = lens_for(view_width, view_height);
    tour_stop busiest = tour[0];
    int most = -1;
    for (const tour_stop &stop : tour) {
        find_visible_cells(eye_at(stop), lens);
        if (sight_wall_count > most) {
            most = sight_wall_count;
            busiest = stop;
        }
    }
    go_to(busiest);
    const bool timed = time_frames(state, paint_walk_backdrop, [] {
        compose_walk_frame();
        present_and_swap();
    });
    if (timed)
        state.counters["cells"] = most;
}

// The same frame, its cells chosen by the flood fill.
void flood_fill_frame(benchmark::State &state)
{
    start_walk_state();
    size_t stop = 0;
    double cells = 0;
    const bool timed = time_frames(state, paint_walk_backdrop, [&] {
        frame_with(eye_at(tour[stop++ % tour.size()]), flood_fill_cells);
        cells += sight_wall_count;
    });
    if (timed)
        state.counters["cells"] = cells / static_cast<double>(state.iterations());
}

// The choice of cells alone, without GL.
void walk_sight(benchmark::State &state)
{
    start_walk_state();
    const view_lens lens = lens_for(view_width, view_height);
    size_t stop = 0;
    for (auto _ : state) {
        find_visible_cells(eye_at(tour[stop++ % tour.size()]), lens);
        benchmark::DoNotOptimize(sight_wall_count);
    }
}

// Each handed cell once in a colour of its own, untextured and unfogged;
// the colours read back are the cells that show.
int cells_showing(const eye_frame &eye)
{
    glViewport(view_left, view_bottom, view_width, view_height);
    glMatrixMode(GL_PROJECTION);
    load_view_projection();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < sight_wall_count; ++i) {
        const int id = i + 1;
        glColor3ub(static_cast<GLubyte>(id & 0xFF), static_cast<GLubyte>(id >> 8 & 0xFF), 0);
        load_cell_matrix(eye, sight_walls[i].x, sight_walls[i].y, sight_walls[i].level);
        draw_cell_walls(sight_walls[i].x, sight_walls[i].y, sight_walls[i].level);
    }
    static unsigned char rgb[view_width * view_height * 3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(view_left, view_bottom, view_width, view_height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    std::set<int> ids;
    for (int p = 0; p < view_width * view_height; ++p) {
        const int id = rgb[3 * p] | rgb[3 * p + 1] << 8;
        if (id)
            ids.insert(id);
    }
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glViewport(0, 0, frame_width, frame_height);
    glClearColor(colour_key[0] / 255.0f, colour_key[1] / 255.0f, colour_key[2] / 255.0f, 0);
    return static_cast<int>(ids.size());
}

template <typename Choose>
void measure_showing(benchmark::State &state, Choose choose)
{
    start_walk_state();
    if (!open_window_at(3)) {
        state.SkipWithError("no window");
        return;
    }
    double handed = 0, showing = 0;
    int most = 0;
    for (auto _ : state) {
        for (const tour_stop &stop : tour) {
            const eye_frame eye = eye_at(stop);
            choose(eye);
            handed += sight_wall_count;
            most = sight_wall_count > most ? sight_wall_count : most;
            showing += cells_showing(eye);
        }
    }
    close_render_window();
    const double frames = static_cast<double>(state.iterations() * tour.size());
    state.counters["cells"] = handed / frames;
    state.counters["showing"] = showing / frames;
    state.counters["share"] = handed > 0 ? showing / handed : 0;
    state.counters["most"] = most;
}

void walk_cells_showing(benchmark::State &state)
{
    measure_showing(state, [](const eye_frame &eye) { find_visible_cells(eye, lens_for(view_width, view_height)); });
}

void flood_fill_cells_showing(benchmark::State &state) { measure_showing(state, flood_fill_cells); }

}  // namespace

// bench/run interleaves the repetitions, so that both programs meet the
// same load on a shared machine.
BENCHMARK(uda_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(walk_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(walk_fullscreen_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(walk_full_map_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(walk_full_map_panned_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(walk_busiest_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(flood_fill_frame)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(walk_sight)->Unit(benchmark::kMicrosecond);
BENCHMARK(walk_cells_showing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(flood_fill_cells_showing)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
