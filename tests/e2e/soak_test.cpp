// The real program through 200 zoom switches: every switch closes the window
// and its GL context and opens new ones, so whatever a switch fails to give
// back piles up in the process.
#include <X11/keysym.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

// Resident memory in KiB, from the kernel's own count; -1 when unreadable.
long resident_kib(pid_t pid)
{
    FILE *f = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

long open_descriptors(pid_t pid)
{
    DIR *dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir)
        return -1;
    long count = 0;
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count;
}

struct zoom_key {
    unsigned long key;
    int width, height;
};
const zoom_key zoom_keys[4] = {{XK_F1, 320, 240}, {XK_F2, 640, 480}, {XK_F3, 960, 720}, {XK_F4, 1280, 960}};

bool same(const unsigned char got[3], int r, int g, int b) { return got[0] == r && got[1] == g && got[2] == b; }

std::string rgb_text(const unsigned char c[3])
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

TEST(soak, two_hundred_zoom_switches_keep_memory_descriptors_and_picture)
{
    x_session s;
    ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
    const int screen_width = DisplayWidth(s.display, DefaultScreen(s.display));
    const int screen_height = DisplayHeight(s.display, DefaultScreen(s.display));
    ASSERT_TRUE(x_start_program(s));
    ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);

    // F1, F2, F3, F4, F1, ...: the 8th and the 200th switch both end at zoom 4,
    // so the two measurements compare like with like.
    const int switches = 200;
    const int warm_up = 8;
    long rss_after_warm_up = -1, fds_after_warm_up = -1;
    for (int i = 0; i < switches; ++i) {
        const zoom_key &z = zoom_keys[i % 4];
        // Keys go to the focused window; keep the pointer over it as well.
        x_move_pointer(s, screen_width / 2, screen_height / 2);
        x_tap_key(s, z.key);
        ASSERT_TRUE(x_wait_for_window(s, 5000, z.width, z.height))
            << "switch " << i + 1 << " to " << z.width << "x" << z.height << "\n"
            << x_program_stderr(s);
        // A frame at this size before the next switch: the left border line.
        const int zoom = z.width / 320;
        EXPECT_TRUE(x_wait_until(s, 3000, [&] {
            x_picture border;
            unsigned char c[3];
            return x_grab_area(s, 0, 120 * zoom, zoom, zoom, &border) && x_pixel(border, 0, 0, c) && c[0] == 0 &&
                   c[1] == 255 && c[2] == 0;
        })) << "no frame after switch " << i + 1;
        if (i + 1 == warm_up) {
            rss_after_warm_up = resident_kib(s.pid);
            fds_after_warm_up = open_descriptors(s.pid);
        }
    }
    ASSERT_TRUE(x_running(s));
    const long rss_at_end = resident_kib(s.pid);
    const long fds_at_end = open_descriptors(s.pid);
    ASSERT_GT(rss_after_warm_up, 0);
    ASSERT_GT(fds_after_warm_up, 0);
    RecordProperty("rss_kib_after_warm_up", std::to_string(rss_after_warm_up));
    RecordProperty("rss_kib_at_end", std::to_string(rss_at_end));
    RecordProperty("fds_after_warm_up", std::to_string(fds_after_warm_up));
    RecordProperty("fds_at_end", std::to_string(fds_at_end));

    // The program holds about 125 MiB at zoom 4 (maps, layers, the GL
    // driver's buffers); across the 192 switches it grew by 0 to 3 MiB in
    // trial runs, as the driver's allocator reuses memory. A leaked 1280 x 960
    // back buffer or frame-sized block per switch would add over 900 MiB,
    // and even 100 KiB per switch would pass 16 MiB.
    EXPECT_LE(rss_at_end - rss_after_warm_up, 16 * 1024)
        << "resident memory " << rss_after_warm_up << " KiB after " << warm_up << " switches, " << rss_at_end
        << " KiB after " << switches;
    // The count is the same after every switch (10 here); the slack allows
    // for a descriptor the driver opens once, late. One left open per switch
    // would show as 192 more.
    EXPECT_LE(fds_at_end - fds_after_warm_up, 4)
        << "open descriptors " << fds_after_warm_up << " after " << warm_up << " switches, " << fds_at_end
        << " after " << switches;

    // The picture at the final zoom, 4: one frame pixel is 4 x 4 window
    // pixels, frame row 239 at the top. The pointer goes to a corner of the
    // backdrop so that the crosshair covers none of the points below.
    const int zoom = 4;
    int wx, wy, ww, wh;
    ASSERT_TRUE(x_window_geometry(s, &wx, &wy, &ww, &wh));
    ASSERT_EQ(ww, 1280);
    ASSERT_EQ(wh, 960);
    const int pointer_x = 300 * zoom + zoom / 2, pointer_y = (239 - 20) * zoom + zoom / 2;
    x_move_pointer(s, wx + pointer_x, wy + pointer_y);
    const int cross_x = (int)((float)pointer_x / 1280.0f * 320.0f);
    const int cross_y = (int)((float)(960 - pointer_y) / 960.0f * 240.0f);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, zoom, cross_x, cross_y); }))
        << "no crosshair at " << cross_x << "," << cross_y;
    x_picture picture;
    ASSERT_TRUE(x_grab_window(s, &picture));
    auto at = [&](int frame_x, int frame_y, unsigned char rgb[3]) {
        return x_pixel(picture, frame_x * zoom + 1, (239 - frame_y) * zoom + 1, rgb);
    };
    unsigned char c[3];
    const struct {
        const char *what;
        int x, y;
        int r, g, b;
    } fixed[] = {
        {"left border", 0, 120, 0, 255, 0},
        {"right border", 319, 60, 0, 255, 0},
        {"bottom border", 200, 0, 0, 255, 0},
        {"line under the title bar", 310, 227, 0, 255, 0},
        {"title bar right of the title", 310, 233, 0, 0, 255},
    };
    for (const auto &f : fixed) {
        ASSERT_TRUE(at(f.x, f.y, c)) << f.what;
        EXPECT_TRUE(same(c, f.r, f.g, f.b)) << f.what << " at frame " << f.x << "," << f.y << " is " << rgb_text(c);
    }
    // The cube sits in the middle of the frame: neither the colour key nor
    // the backdrop's green noise (red and blue 0) may show there.
    ASSERT_TRUE(at(160, 120, c));
    EXPECT_FALSE(same(c, 255, 0, 229)) << "the colour key shows through at the cube's centre";
    EXPECT_FALSE(c[0] == 0 && c[2] == 0) << "the backdrop shows at the cube's centre: " << rgb_text(c);
    if (HasFailure())
        x_save_ppm(picture, "/tmp/uda_soak_final.ppm");

    EXPECT_EQ("", x_program_stderr(s));
    x_end(s);
}

}  // namespace
