// One start-up, measured from inside the process, printed as one JSON line.
//   startup_probe program   the program's start-up steps, then frames at zoom 4
//   startup_probe bare      a bare SDL2 OpenGL window, then GL-only frames
// CPU times are of this process; "first_frame_ms" is wall time from the
// process's start (as the kernel recorded it) to the first presented frame.
// Peak resident memory is taken after 120 frames at zoom 4.
#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "shell/render_window.h"
#include "frame/frame_layers.h"
#include "shell/input_state.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

static double cpu_ms()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Milliseconds since this process started, from /proc/self/stat.
static double since_process_start_ms()
{
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    const char *p = std::strrchr(buffer, ')');
    if (!p) return -1;
    unsigned long long start_ticks = 0;
    int field = 2;
    for (const char *q = p + 1; *q && field < 22; ++q)
        if (*q == ' ' && ++field == 22) std::sscanf(q + 1, "%llu", &start_ticks);
    timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now_ms = boot.tv_sec * 1e3 + boot.tv_nsec / 1e6;
    return now_ms - start_ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

static long peak_rss_kb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

static int run_program()
{
    const double t0 = cpu_ms();
    load_start_textures("uda");
    const double t1 = cpu_ms();
    create_maps();
    const double t2 = cpu_ms();
    if (!open_at_zoom(3)) {
        std::fprintf(stderr, "startup_probe: cannot open the window: %s\n", render_window_error);
        return 1;
    }
    const double t3 = cpu_ms();
    create_frame_layers();
    paint_backdrop();
    const double t4 = cpu_ms();
    draw_frame();
    present_frame();
    SwapBuffers(device_context);
    glFinish();
    const double first_frame = since_process_start_ms();

    close_render_window();
    zoom_factor = 4;
    if (!open_at_zoom(4)) return 1;
    for (int i = 0; i < 120; ++i) {
        draw_frame();
        present_frame();
        SwapBuffers(device_context);
    }
    glFinish();
    std::printf("{\"mode\":\"program\",\"image_table_ms\":%.3f,\"maps_ms\":%.3f,\"window_ms\":%.3f,"
                "\"layers_backdrop_ms\":%.3f,\"startup_work_ms\":%.3f,\"first_frame_ms\":%.1f,\"peak_rss_kb\":%ld}\n",
                t1 - t0, t2 - t1, t3 - t2, t4 - t3, (t2 - t0) + (t4 - t3), first_frame, peak_rss_kb());
    close_render_window();
    return 0;
}

static int run_bare()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    const double first_frame = since_process_start_ms();

    SDL_SetWindowSize(window, 1280, 960);
    static unsigned char pixels[320 * 240 * 4], rgb[320 * 240 * 3];
    glPixelZoom(4, 4);
    for (int i = 0; i < 120; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glDrawPixels(320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    std::printf("{\"mode\":\"bare\",\"first_frame_ms\":%.1f,\"peak_rss_kb\":%ld}\n", first_frame, peak_rss_kb());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "program") == 0) return run_program();
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0) return run_bare();
    std::fprintf(stderr, "usage: startup_probe program|bare\n");
    return 2;
}
