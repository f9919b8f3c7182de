// One start-up, measured from inside the process, printed as one JSON line:
//   startup_probe uda     uda as it starts: run_program with its record, up
//                         to its first presented frame
//   startup_probe walk    the same for uda_walk
//   startup_probe bare    a bare SDL2 OpenGL window of the same size drawing
//                         the same first GL frame with the program's GL
//                         calls: five 128 x 128 textures uploaded, the fixed
//                         state, the textured cube, the read-back and the
//                         frame drawn back at zoom 3
//   startup_probe steps   CPU time of each start-up step, and peak memory
//                         after 120 frames at zoom 4
// "first_frame_ms" is wall time from the process's start (as the kernel
// recorded it) to the first presented frame, after glFinish. Run from the
// folder that holds bmp_cube/.
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "frame/frame_layers.h"
#include "platform/platform.h"
#include "shell/frame_loop.h"
#include "shell/render_window.h"
#include "uda/compose.h"
#include "uda/uda_program.h"
#include "walk/walk_program.h"
#include "world/cube.h"
#include "world/textures.h"
#include "world/voxel_map.h"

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

static long peak_rss_kb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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

static int run_as_program(const program_record &program)
{
    program_record probe = program;
    probe.bindings = report_first_frame;
    return run_program(probe);
}

static int run_steps()
{
    const double t0 = cpu_ms();
    load_start_textures("uda");
    const double t1 = cpu_ms();
    create_maps();
    const double t2 = cpu_ms();
    if (!open_at_zoom("UDA", 3)) {
        std::fprintf(stderr, "startup_probe: cannot open the window: %s\n", render_window_error);
        return 1;
    }
    const double t3 = cpu_ms();
    create_frame_layers();
    paint_backdrop();
    const double t4 = cpu_ms();

    close_render_window();
    zoom_factor = 4;
    if (!open_at_zoom("UDA", 4))
        return 1;
    for (int i = 0; i < 120; ++i) {
        draw_frame();
        present_frame();
        SwapBuffers(device_context);
    }
    glFinish();
    std::printf("{\"mode\":\"steps\",\"image_table_ms\":%.3f,\"maps_ms\":%.3f,\"window_ms\":%.3f,"
                "\"layers_backdrop_ms\":%.3f,\"startup_work_ms\":%.3f,\"peak_rss_kb\":%ld}\n",
                t1 - t0, t2 - t1, t3 - t2, t4 - t3, (t2 - t0) + (t4 - t3), peak_rss_kb());
    close_render_window();
    return 0;
}

static int run_bare()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    // The pixel format and context that the program's window asks SDL for.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);

    // The program's textures and fixed state, then its first frame's GL work.
    static unsigned char texels[128 * 128 * 3];
    static unsigned char frame[320 * 240 * 4], readback[320 * 240 * 3];
    GLuint names[5];
    glGenTextures(5, names);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLuint name : names) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 128, 128, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glViewport(0, 0, 960, 720);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 960.0 / 720.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    static const float ambient[4] = {0.5f, 0.5f, 0.5f, 1}, diffuse[4] = {1, 1, 1, 1}, position[4] = {0, 0, 2, 1};
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(1.0f, 0.0f, 229 / 255.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glViewport(0, 0, 320, 240);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, names[1]);
    glColor3f(1, 1, 1);
    glTranslatef(0, 0, -10);
    glRotatef(0, 1, 0, 0);
    glRotatef(0, 0, -1, 0);
    draw_cube(1.0f);
    glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
    glFlush();
    glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, readback);
    glPixelZoom(3, 3);
    glEnable(GL_TEXTURE_2D);
    // The frame drawn back as the program shows it.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDrawPixels(320, 240, GL_RGBA, GL_UNSIGNED_BYTE, frame);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    SDL_GL_SwapWindow(window);
    glFinish();
    std::printf("{\"mode\":\"bare\",\"first_frame_ms\":%.1f}\n", since_process_start_ms());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The bare window's peak memory after 120 frames at zoom 4, beside the
// program's in steps mode.
static int run_bare_memory()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    static unsigned char pixels[320 * 240 * 4], rgb[320 * 240 * 3];
    glPixelZoom(4, 4);
    for (int i = 0; i < 120; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glDrawPixels(320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    std::printf("{\"mode\":\"bare_memory\",\"peak_rss_kb\":%ld}\n", peak_rss_kb());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int main(int argc, char **argv)
{
    mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "uda") == 0)
        return run_as_program(uda_program);
    if (std::strcmp(mode, "walk") == 0)
        return run_as_program(walk_program);
    if (std::strcmp(mode, "bare") == 0)
        return run_bare();
    if (std::strcmp(mode, "steps") == 0)
        return run_steps();
    if (std::strcmp(mode, "bare_memory") == 0)
        return run_bare_memory();
    std::fprintf(stderr, "usage: startup_probe uda|walk|bare|steps|bare_memory\n");
    return 2;
}
