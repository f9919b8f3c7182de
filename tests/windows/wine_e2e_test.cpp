// The Windows build, uda.exe and uda_walk.exe, under Wine on the X display,
// driven by real input as the Linux build is: uda's window, the ways it
// ends, the zoom keys and M, its picture against the Linux build's, the
// texture keys, the mouse, a run folder missing its data, and the debugger
// output; uda_walk's window, a step and its picture against the Linux
// build's. UDA_WINDOWS_RUN_DIR names a folder with both programs, bmp_cube/
// and map/.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/missing_data.h"
#include "support/pulse_server.h"
#include "support/x_session.h"
#include "world/textures.h"

namespace fs = std::filesystem;

namespace {

// Wine's own start-up comes before the program's.
const int start_timeout_ms = 60000;

// A Windows program and its window.
struct windows_program {
    const char *exe;
    const char *title;
};
const windows_program uda_exe = {"uda.exe", "UDA"};
const windows_program uda_walk_exe = {"uda_walk.exe", "UDA WALK"};

std::string windows_run_dir()
{
    const char *dir = getenv("UDA_WINDOWS_RUN_DIR");
    return dir ? dir : "";
}

x_session windows_session(const windows_program &program)
{
    x_session s;
    s.command = {UDA_WINE_RUN, (fs::path(windows_run_dir()) / program.exe).string()};
    s.title = program.title;
    return s;
}

class wine : public ::testing::Test {
  protected:
    std::string run_dir;
    int screen_width = 0, screen_height = 0;

    void SetUp() override
    {
        run_dir = windows_run_dir();
        if (run_dir.empty())
            GTEST_SKIP() << "UDA_WINDOWS_RUN_DIR is not set (scripts/test sets it to the unpacked Windows package)";
        ASSERT_TRUE(fs::exists(fs::path(run_dir) / uda_exe.exe)) << run_dir;
        setenv("WINEDEBUG", "-all", 1);
    }

    // Starts the session's program in the run folder (the Windows one unless
    // it is the Linux build) and waits for its 960 x 720 window.
    void start(x_session &s, const char *dir)
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        screen_width = DisplayWidth(s.display, DefaultScreen(s.display));
        screen_height = DisplayHeight(s.display, DefaultScreen(s.display));
        ASSERT_TRUE(x_start_program(s, nullptr, dir));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);
    }
    void start_windows(x_session &s) { start(s, run_dir.c_str()); }

    // The pointer at window pixel (wx, wy), then the window's picture.
    void grab_at(x_session &s, int wx, int wy, x_picture *picture)
    {
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
        x_move_pointer(s, x + wx, y + wy);
        x_pause(s, 400);
        ASSERT_TRUE(x_grab_window(s, picture));
    }
    // A copy of the run folder for a test that writes into it: no settings
    // file and an empty map folder, removed by the test when it is done.
    fs::path own_run_folder(const char *name) const
    {
        const fs::path folder = fs::temp_directory_path() / (name + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::copy(run_dir, folder, fs::copy_options::recursive);
        fs::remove(folder / "uda_walk.ini");
        fs::remove_all(folder / "map");
        fs::create_directory(folder / "map");
        return folder;
    }
    void tap_over_window(x_session &s, unsigned long key)
    {
        x_move_pointer(s, screen_width / 2, screen_height / 2);
        x_tap_key(s, key);
    }
};

TEST_F(wine, the_window_is_960_by_720_and_centred)
{
    x_session s = windows_session(uda_exe);
    start_windows(s);
    int x, y, w, h;
    ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(x, screen_width / 2 - 480);
    EXPECT_EQ(y, screen_height / 2 - 360);
    x_end(s);
}

// The ways the program ends, each with status 0 and nothing said.
TEST_F(wine, escape_and_a_close_request_end_with_0)
{
    for (bool close_request : {false, true}) {
        const char *what = close_request ? "close request" : "Escape";
        x_session s = windows_session(uda_exe);
        start_windows(s);
        x_move_pointer(s, screen_width / 2, screen_height / 2);
        if (close_request)
            x_request_close(s);
        else
            x_key(s, XK_Escape, true);
        const bool ended = x_wait_exit(s, 5000);
        x_key(s, XK_Escape, false);
        EXPECT_TRUE(ended) << what;
        EXPECT_EQ(s.exit_status, 0) << what;
        EXPECT_EQ(x_program_stderr(s), "") << what;
        x_end(s);
    }
}

// A press and its release a millisecond apart, both handled before the
// next frame: Escape and a zoom key still act, on Windows as on our layer.
TEST_F(wine, keys_flicked_for_a_millisecond_act)
{
    auto flick = [](x_session &s, unsigned long keysym) {
        x_key(s, keysym, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        x_key(s, keysym, false);
    };
    x_session s = windows_session(uda_exe);
    start_windows(s);
    x_move_pointer(s, screen_width / 2, screen_height / 2);
    flick(s, XK_F2);
    EXPECT_TRUE(x_wait_for_window(s, 5000, 640, 480)) << "F2 was lost";
    x_move_pointer(s, screen_width / 2, screen_height / 2);
    flick(s, XK_Escape);
    EXPECT_TRUE(x_wait_exit(s, 5000)) << "Escape was lost";
    EXPECT_EQ(s.exit_status, 0);
    x_end(s);
}

TEST_F(wine, f1_to_f4_reopen_the_window_centred_and_m_moves_it_to_the_pointer)
{
    x_session s = windows_session(uda_exe);
    start_windows(s);
    const struct {
        unsigned long key;
        int width, height;
    } zooms[] = {{XK_F1, 320, 240}, {XK_F2, 640, 480}, {XK_F4, 1280, 960}, {XK_F3, 960, 720}};
    for (const auto &z : zooms) {
        tap_over_window(s, z.key);
        ASSERT_TRUE(x_wait_for_window(s, 10000, z.width, z.height)) << z.width << "x" << z.height;
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
        EXPECT_EQ(x, screen_width / 2 - z.width / 2) << z.width << "x" << z.height;
        EXPECT_EQ(y, screen_height / 2 - z.height / 2) << z.width << "x" << z.height;
    }
    x_move_pointer(s, 200, 150);
    x_pause(s, 50);
    x_tap_key(s, XK_m);
    const bool moved = x_wait_until(s, 3000, [&] {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && x == 200 && y == 150 && w == 960 && h == 720;
    });
    EXPECT_TRUE(moved) << "the window's top-left corner did not come to the pointer";
    x_end(s);
}

// While the left button is held the cube turns after the pointer.
TEST_F(wine, a_held_button_turns_the_cube)
{
    x_session s = windows_session(uda_exe);
    start_windows(s);
    auto cube = [&](x_picture *picture) {
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
        x_move_pointer(s, x + 5, y + 180);
        x_pause(s, 400);
        ASSERT_TRUE(x_grab_window(s, picture));
    };
    x_picture at_rest, turned;
    cube(&at_rest);
    int x, y, w, h;
    ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
    x_move_pointer(s, x + 7, y + 180);
    x_button(s, 1, true);
    x_pause(s, 300);
    x_button(s, 1, false);
    cube(&turned);
    size_t same = 0, total = 0;
    for (int fy = 60; fy <= 180; ++fy)
        for (int fx = 100; fx <= 220; ++fx) {
            unsigned char a[3], b[3];
            x_pixel(at_rest, fx * 3 + 1, (239 - fy) * 3 + 1, a);
            x_pixel(turned, fx * 3 + 1, (239 - fy) * 3 + 1, b);
            same += a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
            ++total;
        }
    EXPECT_LT(double(same) / total, 0.9) << "the cube did not turn";
    x_end(s);
}

// Zoom 3 and, after F1, zoom 1, with the pointer at the same place in the
// window: every pixel outside the cube's box (frame x 96-224, y 56-184) is
// the Linux build's.
TEST_F(wine, the_picture_is_the_linux_builds_outside_the_cube)
{
    struct shots {
        x_picture zoom_3, zoom_1;
    };
    auto take = [&](x_session &s, const char *dir, shots *out) {
        start(s, dir);
        grab_at(s, 260 * 3 + 1, (239 - 150) * 3 + 1, &out->zoom_3);
        tap_over_window(s, XK_F1);
        ASSERT_TRUE(x_wait_for_window(s, 10000, 320, 240)) << x_program_stderr(s);
        grab_at(s, 270, 239 - 160, &out->zoom_1);
        x_end(s);
    };
    shots linux_build, windows_build;
    x_session linux_session;
    take(linux_session, nullptr, &linux_build);
    x_session windows_session_ = windows_session(uda_exe);
    take(windows_session_, run_dir.c_str(), &windows_build);
    if (HasFatalFailure())
        return;

    const struct {
        const char *what;
        int zoom;
        const x_picture &linux_picture, &windows_picture;
    } cases[] = {
        {"zoom 3", 3, linux_build.zoom_3, windows_build.zoom_3},
        {"zoom 1", 1, linux_build.zoom_1, windows_build.zoom_1},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.windows_picture.width, 320 * c.zoom) << c.what;
        ASSERT_EQ(c.windows_picture.height, 240 * c.zoom) << c.what;
        ASSERT_EQ(c.linux_picture.width, c.windows_picture.width) << c.what;
        int compared = 0, differing = 0;
        std::string first;
        for (int wy = 0; wy < c.windows_picture.height; ++wy)
            for (int wx = 0; wx < c.windows_picture.width; ++wx) {
                const int fx = wx / c.zoom, fy = 239 - wy / c.zoom;
                if (fx >= 96 && fx <= 224 && fy >= 56 && fy <= 184)
                    continue;
                unsigned char a[3], b[3];
                x_pixel(c.linux_picture, wx, wy, a);
                x_pixel(c.windows_picture, wx, wy, b);
                ++compared;
                if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
                    if (differing++ == 0)
                        first = "window pixel " + std::to_string(wx) + "," + std::to_string(wy);
                }
            }
        EXPECT_EQ(differing, 0) << c.what << ": " << differing << " of " << compared << " pixels differ, first at "
                                << first;
        if (differing) {
            x_save_ppm(c.linux_picture, ("/tmp/uda_wine_linux_" + std::to_string(c.zoom) + ".ppm").c_str());
            x_save_ppm(c.windows_picture, ("/tmp/uda_wine_windows_" + std::to_string(c.zoom) + ".ppm").c_str());
        }
    }
}

// The cube's middle holds the chosen texture's texels and hardly any of the
// others', as on Linux.
TEST_F(wine, f5_to_f9_put_their_texture_on_the_cube)
{
    image_table = new image_record[100]();
    const char *files[5] = {"dsc3", "brickold2", "brickold", "4", "brickold3"};
    std::vector<std::set<int>> texels(5);
    for (int slot = 0; slot < 5; ++slot) {
        const std::string path = run_dir + "/bmp_cube/" + files[slot] + ".bmp";
        ASSERT_TRUE(load_bitmap(path.c_str(), slot)) << path << ": " << load_bitmap_reason;
        const image_record &r = image_table[slot];
        for (int i = 0; i < r.width * r.height * 3; i += 3)
            texels[slot].insert(r.pixels[i] << 16 | r.pixels[i + 1] << 8 | r.pixels[i + 2]);
    }
    x_session s = windows_session(uda_exe);
    start_windows(s);
    const unsigned long keys[5] = {XK_F5, XK_F6, XK_F7, XK_F8, XK_F9};
    for (int choice : {0, 1, 2, 3, 4, 1}) {
        tap_over_window(s, keys[choice]);
        x_picture picture;
        grab_at(s, 280 * 3, (239 - 200) * 3, &picture);
        int found[5] = {0, 0, 0, 0, 0}, total = 0;
        for (int fy = 100; fy <= 140; ++fy)
            for (int fx = 140; fx <= 180; ++fx) {
                unsigned char p[3];
                x_pixel(picture, fx * 3 + 1, (239 - fy) * 3 + 1, p);
                ++total;
                for (int slot = 0; slot < 5; ++slot) found[slot] += texels[slot].count(p[0] << 16 | p[1] << 8 | p[2]);
            }
        for (int slot = 0; slot < 5; ++slot) {
            const double share = double(found[slot]) / total;
            if (slot == choice)
                EXPECT_GT(share, 0.97) << "F" << 5 + choice << ": texels of texture " << slot;
            else
                EXPECT_LT(share, 0.5) << "F" << 5 + choice << ": texels of texture " << slot;
        }
    }
    x_end(s);
}

TEST_F(wine, missing_data_gives_the_linux_outcome)
{
    for (int i = 0; i < missing_data_case_count; ++i) {
        const missing_data_case &c = missing_data_cases[i];
        expect_missing_data_outcome(c, x_run_with_missing_data(windows_session(uda_exe), run_dir.c_str(), c,
                                                               start_timeout_ms));
    }
}

// uda_walk.exe: its window, a step ahead and Escape, and every pixel below
// the top panel (which holds the frame rate) the Linux build's, before the
// step and after it.
TEST_F(wine, uda_walk_walks_as_the_linux_build_does)
{
    struct shots {
        x_picture start, stepped;
        int exit_status = -1;
    };
    auto take = [&](x_session &s, const char *dir, shots *out) {
        start(s, dir);
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
        EXPECT_EQ(x, screen_width / 2 - 480) << s.title;
        EXPECT_EQ(y, screen_height / 2 - 360) << s.title;
        // The crosshair in the bottom panel's corner, the same in both.
        grab_at(s, 3 * 316, 3 * (239 - 2), &out->start);
        x_tap_key(s, XK_Up);
        grab_at(s, 3 * 316, 3 * (239 - 2), &out->stepped);
        x_key(s, XK_Escape, true);
        EXPECT_TRUE(x_wait_exit(s, 5000)) << s.title;
        x_key(s, XK_Escape, false);
        out->exit_status = s.exit_status;
        x_end(s);
    };
    shots linux_build, windows_build;
    x_session linux_session;
    linux_session.command = {UDA_WALK_EXE};
    linux_session.title = "UDA WALK";
    take(linux_session, nullptr, &linux_build);
    x_session windows_session_ = windows_session(uda_walk_exe);
    take(windows_session_, run_dir.c_str(), &windows_build);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(windows_build.exit_status, 0);

    const int below_top_panel = (239 - 213) * 3;
    const struct {
        const char *what;
        const x_picture &linux_picture, &windows_picture;
    } cases[] = {{"at the start", linux_build.start, windows_build.start},
                 {"after a step", linux_build.stepped, windows_build.stepped}};
    for (const auto &c : cases) {
        ASSERT_EQ(c.windows_picture.width, 960) << c.what;
        ASSERT_EQ(c.windows_picture.height, 720) << c.what;
        int differing = 0;
        for (int wy = below_top_panel; wy < 720; ++wy)
            for (int wx = 0; wx < 960; ++wx) {
                unsigned char a[3], b[3];
                x_pixel(c.linux_picture, wx, wy, a);
                x_pixel(c.windows_picture, wx, wy, b);
                differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            }
        EXPECT_EQ(differing, 0) << c.what;
        if (differing) {
            x_save_ppm(c.linux_picture, "/tmp/uda_wine_walk_linux.ppm");
            x_save_ppm(c.windows_picture, "/tmp/uda_wine_walk_windows.ppm");
        }
    }
}

// Alt+Enter through Windows' own monitor and window calls: uda_walk.exe's
// window covers the screen, the frame at the biggest zoom that fits it,
// centred, black around, the crosshair under the pointer; Alt+Enter again
// gives the window back at its place.
TEST_F(wine, alt_enter_makes_uda_walk_fullscreen_and_gives_the_window_back)
{
    x_session s = windows_session(uda_walk_exe);
    start_windows(s);
    int wx, wy, ww, wh;
    ASSERT_TRUE(x_window_geometry(s, &wx, &wy, &ww, &wh));
    auto alt_enter = [&] {
        x_key(s, XK_Alt_L, true);
        x_pause(s, 30);
        x_tap_key(s, XK_Return);
        x_key(s, XK_Alt_L, false);
    };
    x_move_pointer(s, screen_width / 2, screen_height / 2);
    alt_enter();
    EXPECT_TRUE(x_wait_until(s, 10000, [&] {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && x == 0 && y == 0 && w == screen_width && h == screen_height;
    })) << "the window does not cover the screen";
    const int zoom = std::min(screen_width / 320, screen_height / 240);
    const int left = (screen_width - 320 * zoom) / 2, top = (screen_height - 240 * zoom) / 2;
    const int fx = 100, fy = 120;
    x_move_pointer(s, left + fx * zoom + zoom / 2, top + (239 - fy) * zoom + zoom / 2);
    EXPECT_TRUE(x_wait_until(s, 5000, [&] { return x_crosshair_shown(s, zoom, fx, fy, left, top); }))
        << "the crosshair is not under the pointer at zoom " << zoom;
    x_picture shot;
    unsigned char corner[3] = {1, 1, 1}, far_corner[3] = {1, 1, 1};
    ASSERT_TRUE(x_grab_window(s, &shot));
    x_pixel(shot, 0, 0, corner);
    x_pixel(shot, shot.width - 1, shot.height - 1, far_corner);
    EXPECT_EQ(corner[0] | corner[1] | corner[2] | far_corner[0] | far_corner[1] | far_corner[2], 0)
        << "black around the frame";
    alt_enter();
    EXPECT_TRUE(x_wait_until(s, 10000, [&] {
        int x, y, w, h;
        return x_window_geometry(s, &x, &y, &w, &h) && x == wx && y == wy && w == ww && h == wh;
    })) << "the window did not come back";
    x_end(s);
}

// Wine writes what the program hands OutputDebugStringA on its debug
// channel "debugstr", escaped as a C string.
TEST_F(wine, a_texture_that_does_not_load_is_also_named_on_the_debugger_output)
{
    setenv("WINEDEBUG", "-all,warn+debugstr", 1);
    const missing_data_case &c = missing_data_cases[1];
    ASSERT_STREQ(c.path, "bmp_cube/brickold2.bmp");
    const missing_data_outcome o = x_run_with_missing_data(windows_session(uda_exe), run_dir.c_str(), c,
                                                           start_timeout_ms);
    EXPECT_NE(o.stderr_text.find("OutputDebugStringA \"uda: cannot load texture .\\\\bmp_cube\\\\brickold2.bmp: "
                                 "no such file\\n\""),
              std::string::npos)
        << o.stderr_text;
    EXPECT_EQ(o.exit_status, 0);
}

// uda_walk.exe through Windows' own wave calls, which Wine answers with
// its PulseAudio driver: turns are heard in a recording of the tests' own
// server. Where this Wine cannot play through it, the walk says so once
// and turns on, silent.
TEST_F(wine, uda_walk_exe_plays_through_the_wave_calls_or_goes_on_silent)
{
    pulse_server server;
    pulse_recording recording;
    ASSERT_TRUE(start_pulse_server(server));
    ASSERT_TRUE(start_recording(server, recording));
    x_session s = windows_session(uda_walk_exe);
    s.environment = {pulse_environment(server)};
    start_windows(s);
    x_move_pointer(s, screen_width / 2, screen_height / 2);
    x_pause(s, 500);
    x_picture before, after;
    ASSERT_TRUE(x_grab_window(s, &before));
    const long mark = static_cast<long>(recorded(recording).size() / 2);
    for (int i = 0; i < 3; ++i) {
        x_tap_key(s, XK_e, 60);
        x_pause(s, 500);
    }
    x_pause(s, 500);
    ASSERT_TRUE(x_grab_window(s, &after));
    const std::vector<int16_t> heard = recorded(recording);
    const bool sounded = first_frame_at(heard, 200, mark) >= 0;
    EXPECT_NE(before.rgb, after.rgb) << "the walk did not turn";
    x_key(s, XK_Escape, true);
    EXPECT_TRUE(x_wait_exit(s, 10000));
    x_key(s, XK_Escape, false);
    EXPECT_EQ(s.exit_status, 0);
    const std::string said = x_program_stderr(s);
    if (sounded)
        EXPECT_EQ(said, "") << "heard, yet said";
    else
        EXPECT_TRUE(said.rfind("uda_walk: no sound: ", 0) == 0 && said.find('\n') == said.size() - 1)
            << "silent, and says so once: " << said;
    std::printf("uda_walk.exe under this Wine: %s\n", sounded ? "heard through PulseAudio" : "silent, said once");
    x_end(s);
    stop_recording(recording);
    stop_pulse_server(server);
}

}  // namespace

// uda_walk.ini through Windows' own file calls: read at start (the zoom it
// names, the window that size), written again when the zoom changes, with
// the line it does not know kept and Windows' line ends, and nothing left
// beside it.
TEST_F(wine, uda_walk_exe_keeps_its_settings_in_uda_walk_ini)
{
    const fs::path folder = own_run_folder("uda_wine_settings_");
    {
        std::ofstream out(folder / "uda_walk.ini", std::ios::binary);
        out << "[view]\r\nzoom=2\r\n; the player's\r\n[keys]\r\nforward=K\r\n";
    }
    x_session s = windows_session(uda_walk_exe);
    s.command[1] = (folder / uda_walk_exe.exe).string();
    ASSERT_TRUE(x_connect(s));
    screen_width = DisplayWidth(s.display, DefaultScreen(s.display));
    screen_height = DisplayHeight(s.display, DefaultScreen(s.display));
    ASSERT_TRUE(x_start_program(s, nullptr, folder.string().c_str()));
    EXPECT_TRUE(x_wait_for_window(s, start_timeout_ms, 640, 480)) << "zoom 2, as the file says";
    tap_over_window(s, XK_F3);
    EXPECT_TRUE(x_wait_for_window(s, 10000, 960, 720));
    x_key(s, XK_Escape, true);
    EXPECT_TRUE(x_wait_exit(s, 5000));
    x_key(s, XK_Escape, false);
    x_end(s);
    std::ifstream in(folder / "uda_walk.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(0u, text.rfind("[view]\r\nzoom=3\r\n; the player's\r\ntexture=2\r\nfullscreen=0\r\n[keys]\r\nforward=K\r\nback=S,Down,PadDown,LStickDown\r\n", 0))
        << text;
    EXPECT_NE(std::string::npos, text.find("\r\n[maps]\r\nslot=0\r\nwalk_on_map=0\r\n[sound]\r\nvolume=10\r\nmute=0\r\n[pad]\r\nswap_sticks=0\r\n"))
        << text;
    int beside = 0;
    for (const auto &entry : fs::directory_iterator(folder))
        beside += entry.path().filename().string().rfind("uda_walk.ini", 0) == 0;
    EXPECT_EQ(1, beside) << "no new file left over";
    fs::remove_all(folder);
}

// F10 is a system key on Windows: left to the default window procedure it
// starts the menu mode, which swallows the next keys. uda_walk.exe takes
// it: the menu opens, Down and Enter on it save, and Escape closes it
// without quitting.
TEST_F(wine, f10_opens_uda_walks_menu_and_the_next_keys_reach_it)
{
    const fs::path folder = own_run_folder("uda_wine_menu_");
    x_session s = windows_session(uda_walk_exe);
    s.command[1] = (folder / uda_walk_exe.exe).string();
    start(s, folder.string().c_str());
    tap_over_window(s, XK_F10);
    x_pause(s, 300);
    x_tap_key(s, XK_Down);
    x_tap_key(s, XK_Return);
    EXPECT_TRUE(x_wait_until(s, 60000, [&] { return fs::exists(folder / "map" / "0.map"); }))
        << "the menu's Save did not save";
    x_pause(s, 500);
    tap_over_window(s, XK_F10);
    x_pause(s, 300);
    x_tap_key(s, XK_Escape);
    x_pause(s, 500);
    EXPECT_TRUE(x_running(s)) << "Escape closes the menu, it does not quit";
    x_key(s, XK_Escape, true);
    EXPECT_TRUE(x_wait_exit(s, 5000));
    x_key(s, XK_Escape, false);
    EXPECT_EQ(0, s.exit_status);
    x_end(s);
    fs::remove_all(folder);
}
