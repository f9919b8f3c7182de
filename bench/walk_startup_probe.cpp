// One start-up of either program, up to its first presented frame, printed
// as one JSON line:
//   walk_startup_probe uda    uda's start-up and its first frame
//   walk_startup_probe walk   uda_walk's start-up and its first frame
// The program runs its own start-up path (run_program with its record); only
// its keys are replaced, by the report after the first frame is shown.
// "first_frame_ms" is wall time from the process's start (as the kernel
// recorded it) to the first presented frame. Run from the folder that holds
// bmp_cube/.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "shell/frame_loop.h"
#include "uda/compose.h"
#include "walk/walk_loop.h"

// Milliseconds since this process started, from /proc/self/stat.
static double since_process_start_ms()
{
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return -1;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    const char *p = std::strrchr(buffer, ')');
    if (!p)
        return -1;
    unsigned long long start_ticks = 0;
    int field = 2;
    for (const char *q = p + 1; *q && field < 22; ++q)
        if (*q == ' ' && ++field == 22)
            std::sscanf(q + 1, "%llu", &start_ticks);
    timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now_ms = boot.tv_sec * 1e3 + boot.tv_nsec / 1e6;
    return now_ms - start_ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

static const char *mode;

// The first frame has been presented and swapped when the keys are applied.
static bool report_first_frame()
{
    glFinish();
    std::printf("{\"mode\":\"%s\",\"first_frame_ms\":%.1f}\n", mode, since_process_start_ms());
    PostQuitMessage(0);
    return true;
}

int main(int argc, char **argv)
{
    program_record probe;
    if (argc == 2 && std::strcmp(argv[1], "uda") == 0)
        probe = uda_program;
    else if (argc == 2 && std::strcmp(argv[1], "walk") == 0)
        probe = walk_program;
    else {
        std::fprintf(stderr, "usage: walk_startup_probe uda|walk\n");
        return 2;
    }
    mode = argv[1];
    probe.bindings = report_first_frame;
    return run_program(probe);
}
