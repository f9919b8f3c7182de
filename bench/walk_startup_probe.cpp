// One start-up of either program, up to its first presented frame, printed
// as one JSON line:
//   walk_startup_probe uda    uda's start-up steps and its first frame
//   walk_startup_probe walk   uda_walk's start-up and its first frame
// "first_frame_ms" is wall time from the process's start (as the kernel
// recorded it) to the first presented frame. Run from the folder that holds
// bmp_cube/.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/compose.h"
#include "app/render_window.h"
#include "frame/frame_layers.h"
#include "walk/walk_loop.h"
#include "world/textures.h"
#include "world/voxel_map.h"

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

static void report(const char *mode)
{
    glFinish();
    std::printf("{\"mode\":\"%s\",\"first_frame_ms\":%.1f}\n", mode, since_process_start_ms());
    close_render_window();
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "uda") == 0) {
        load_start_textures();
        create_maps();
        if (!open_at_zoom(3))
            return 1;
        create_frame_layers();
        paint_backdrop();
        draw_frame();
        present_frame();
        SwapBuffers(device_context);
        report("uda");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "walk") == 0) {
        if (!walk_start_up())
            return 1;
        compose_walk_frame();
        present_frame();
        SwapBuffers(device_context);
        report("walk");
        return 0;
    }
    std::fprintf(stderr, "usage: walk_startup_probe uda|walk\n");
    return 2;
}
