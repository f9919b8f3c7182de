// Entry point: start-up in a fixed order, the frame loop and the key bindings.
#include "app/winmain.h"

#include <cstdio>

#include "app/input_state.h"
#include "app/render_window.h"
#include "frame/compose.h"
#include "frame/frame_layers.h"
#include "world/textures.h"
#include "world/voxel_map.h"

int zoom_factor = 3;
int texture_choice = 1;
float cube_extent = 1.0f;
float spin_x = 0.0f, spin_y = 0.0f;
int tuning_values[6] = {100, 100, 100, 18, 1, 1};

static const int exit_window_lost = 1;
static const int vk_m = 0x4D, vk_s = 0x53;  // letters are their upper-case ASCII codes

// The loop's message record; lives for the whole loop.
static MSG msg;
static bool quit_taken = false;
static bool window_lost = false;

void report_window_failure()
{
    fprintf(stderr, "uda: cannot open the window: %s\n",
            render_window_error[0] ? render_window_error : "unknown reason");
}

void move_window_to_cursor()
{
    static const int outer_size[4][2] = {{320, 240}, {640, 480}, {960, 720}, {1280, 960}};
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    if (zoom_factor >= 1 && zoom_factor <= 4)
        MoveWindow(main_window, cursor.x, cursor.y, outer_size[zoom_factor - 1][0],
                   outer_size[zoom_factor - 1][1], TRUE);
    ShowCursor(TRUE);
}

// Closes the window and opens it again at zoom n; the maps, frame layers and
// settings stay as they are, the textures are uploaded to the new context.
static bool switch_zoom(int n, int key)
{
    zoom_factor = n;
    close_render_window();
    if (!open_render_window("UDA", 320 * n, 240 * n, 16, fullscreen_flag))
        return false;
    key_down[key] = 0;
    return true;
}

bool apply_key_bindings()
{
    // The step is the single-precision 0.1, and the pauses are made here,
    // inside the pass, so that several held keys add up theirs.
    const float step = 0.1f;
    if (key_down[vk_m])
        move_window_to_cursor();
    if (key_down[vk_s])
        ShowCursor(TRUE);
    if (key_down[VK_PRIOR]) {
        cube_extent += step;
        if (cube_extent > 2.5f)
            cube_extent = 2.5f;
        Sleep(100);
    }
    if (key_down[VK_NEXT]) {
        cube_extent -= step;
        if (cube_extent < 1.0f)
            cube_extent = 1.0f;
        Sleep(100);
    }
    if (key_down[VK_UP]) {
        spin_x -= step;
        Sleep(100);
    }
    if (key_down[VK_DOWN]) {
        spin_x += step;
        Sleep(100);
    }
    if (key_down[VK_RIGHT]) {
        spin_y -= step;
        Sleep(100);
    }
    if (key_down[VK_LEFT]) {
        spin_y += step;
        Sleep(100);
    }
    // '[' and ']' are polled: the key's state now, whatever the messages say.
    if (key_pressed(VK_OEM_4)) {
        tuning_values[3] -= 1;
        if (tuning_values[3] < 1)
            tuning_values[3] = 1;
        Sleep(200);
    }
    if (key_pressed(VK_OEM_6)) {
        tuning_values[3] += 1;
        if (tuning_values[3] > 60)
            tuning_values[3] = 60;
        Sleep(200);
    }
    // Each of F1-F4 is tested on its own, F1 first, so two held together
    // reopen the window twice and the higher one stays.
    for (int n = 1; n <= 4; ++n)
        if (key_down[VK_F1 + n - 1] && !switch_zoom(n, VK_F1 + n - 1))
            return false;
    // F5-F9 in order: the highest held key wins.
    for (int n = 0; n <= 4; ++n)
        if (key_down[VK_F5 + n])
            texture_choice = n;
    return true;
}

loop_pass_result frame_loop_pass()
{
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit_taken = true;
            return pass_end_loop;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        return pass_go_on;
    }
    // Minimised, the last composed frame is shown again and every binding
    // still acts.
    if (window_active && !draw_frame())
        return pass_end_loop;
    if (key_down[VK_ESCAPE])
        return pass_end_loop;
    present_frame();
    SwapBuffers(device_context);
    if (!apply_key_bindings())
        return pass_window_lost;
    return pass_go_on;
}

int run_frame_loop()
{
    quit_taken = false;
    window_lost = false;
    for (;;) {
        loop_pass_result result = frame_loop_pass();
        if (result == pass_window_lost) {
            window_lost = true;
            report_window_failure();
            return exit_window_lost;
        }
        if (result == pass_end_loop)
            break;
    }
    // Escape, or a loop that never took a message, is a normal end too.
    return quit_taken ? (int)msg.wParam : 0;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    load_start_textures();
    create_maps();
    if (!open_render_window("UDA", 320 * zoom_factor, 240 * zoom_factor, 16, fullscreen_flag)) {
        report_window_failure();
        return exit_window_lost;
    }
    create_frame_layers();
    paint_backdrop();
    ShowCursor(TRUE);

    int exit_code = run_frame_loop();
    // A failed reopen has already released what it made.
    if (!window_lost)
        close_render_window();
    return exit_code;
}
