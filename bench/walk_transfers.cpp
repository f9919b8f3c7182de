// uda_walk's save and load of one map, the walk's own way (the map files at
// the walk's pace, with what the walker explored kept beside the map), beside
// dd writing and reading the same 15,999,998 bytes in the same folder with
// the same flushes: the file's, and the folder's as the save's moves make
// it. Each iteration times both, taking turns on which goes first; each
// repetition's counters give their milliseconds and ratio. Beside them, the
// save as a player waits for it: with its 17 stage screens, each a walk
// frame at zoom 3 on the current display. Run from the folder that holds
// bmp_cube/; the files go to transfers/ under it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/progress.h"
#include "support/bench_window.h"
#include "walk/explored.h"
#include "walk/seen_file.h"
#include "walk/walk_frame.h"
#include "walk/walk_hud.h"
#include "walk/walk_progress.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

extern char **environ;

namespace {

constexpr int slot = 0;
const std::string map_bytes = std::to_string(2 * (static_cast<long>(map_cells) - 1));  // 15,999,998

bool prepared = false;

// The carved dungeon with a walker's worth of explored cells, the walk's
// pace and companion, in a folder of its own.
bool prepare()
{
    if (prepared)
        return true;
    start_program_state();  // the textures from bmp_cube/ here, and the carved maps
    mkdir("transfers", 0755);
    if (chdir("transfers") != 0)
        return false;
    mkdir("map", 0755);
    forget_explored();
    place_walker_at_start();
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -20; dx <= 20; ++dx)
            mark_explored(walker_x + dx, walker_y + dy, walker_level);
    report_map_stages_to(nullptr);
    keep_beside_maps(&seen_companion);
    pace_map_transfers(0, false);
    prepared = true;
    return true;
}

bool run(std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// dd in 1,000,000-byte blocks as the map files move them, the file flushed
// at its end, then the folder flushed.
bool dd_write()
{
    return run({"dd", "if=/dev/zero", "of=map/dd.bytes", "bs=1000000", "iflag=count_bytes", "count=" + map_bytes,
                "conv=fsync", "status=none"}) &&
           run({"sync", "map"});
}

bool dd_read()
{
    return run({"dd", "if=map/dd.bytes", "of=/dev/null", "bs=1000000", "status=none"});
}

double ms_of(bool (*work)(), bool *ok)
{
    const auto start = std::chrono::steady_clock::now();
    *ok = work() && *ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The last transfer's reason, when it did not go through whole.
const char *last_reason = "";

bool whole(const map_result &result)
{
    last_reason = result.outcome != map_done ? result.reason : result.companion_reason;
    return result.outcome == map_done && result.companion_kept && result.companion_reason[0] == '\0';
}
bool walk_save() { return whole(save_map(slot)); }
bool walk_load() { return whole(load_map(slot)); }

void time_beside_dd(benchmark::State &state, bool (*walk)(), bool (*dd)())
{
    // Once each untimed first: the files are there and the load's buffers
    // are touched, as after a program's first transfer.
    if (!prepare() || !walk_save() || !dd_write() || !walk() || !dd()) {
        state.SkipWithError(last_reason[0] ? last_reason : "cannot prepare the folder, the map or dd's file");
        return;
    }
    double walk_ms = 0, dd_ms = 0;
    bool ok = true;
    bool walk_first = false;
    for (auto _ : state) {
        walk_first = !walk_first;
        if (walk_first) {
            walk_ms += ms_of(walk, &ok);
            dd_ms += ms_of(dd, &ok);
        } else {
            dd_ms += ms_of(dd, &ok);
            walk_ms += ms_of(walk, &ok);
        }
    }
    if (!ok) {
        state.SkipWithError(last_reason[0] ? last_reason : "a transfer or dd failed");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["walk_ms"] = walk_ms / n;
    state.counters["dd_ms"] = dd_ms / n;
    state.counters["ratio"] = walk_ms / dd_ms;
}

void walk_save_beside_dd(benchmark::State &state) { time_beside_dd(state, walk_save, dd_write); }
void walk_load_beside_dd(benchmark::State &state) { time_beside_dd(state, walk_load, dd_read); }

void walk_stage_screen(const map_stage &stage)
{
    show_stage_over(compose_walk_frame, stage, draw_walk_stage);
}

void walk_save_with_stage_screens(benchmark::State &state)
{
    static bool opened = false;
    if (!opened && prepare() && open_window_at(3)) {
        paint_walk_backdrop();
        opened = true;
    }
    if (!opened) {
        state.SkipWithError("cannot prepare the folder or open the window");
        return;
    }
    report_map_stages_to(walk_stage_screen);
    bool ok = walk_save();
    for (auto _ : state)
        ok = walk_save() && ok;
    report_map_stages_to(nullptr);
    if (!ok)
        state.SkipWithError(last_reason[0] ? last_reason : "the save failed");
}

BENCHMARK(walk_save_beside_dd)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(walk_load_beside_dd)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(walk_save_with_stage_screens)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
