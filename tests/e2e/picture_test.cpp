// The whole picture of the running program as a user sees it: backdrop,
// border lines, HUD, crosshair and the textured cube at zoom 3 and zoom 1,
// and the keys and the mouse acting on the cube.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "frame/frame_layers.h"
#include "support/hud_lines.h"
#include "support/x_session.h"
#include "text/text_draw.h"
#include "world/textures.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

// The backdrop as the program paints it: noise in the green from draws
// 600,000 + 320 y + x of the generator (the carving takes the first
// 600,000), green border lines and a blue title bar.
std::vector<int> backdrop_model()
{
    std::vector<int> rgb(320 * 240);
    uint32_t s = 1;
    for (int n = 0; n < 600000; ++n) s = s * 214013u + 2531011u;
    for (int i = 0; i < 320 * 240; ++i) {
        s = s * 214013u + 2531011u;
        rgb[i] = ((s >> 16) & 0x7FFF & 0xFF) << 8;
    }
    for (int y = 228; y <= 238; ++y)
        for (int x = 1; x <= 318; ++x) rgb[320 * y + x] = 0x0000FF;
    for (int x = 0; x < 320; ++x) rgb[x] = rgb[320 * 227 + x] = rgb[320 * 239 + x] = 0x00FF00;
    for (int y = 0; y < 240; ++y) rgb[320 * y] = rgb[320 * y + 319] = 0x00FF00;
    return rgb;
}

struct rgb {
    int r, g, b;
    bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    int packed() const { return r << 16 | g << 8 | b; }
};

class picture : public ::testing::Test {
  protected:
    x_session s;
    x_picture shot;
    int zoom = 3;
    int left = 0, top = 0;  // the window on the screen

    void SetUp() override
    {
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        ASSERT_TRUE(x_start_program(s));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);
        locate();
    }
    void TearDown() override
    {
        for (unsigned int b = 1; b <= 3; ++b) x_button(s, b, false);
        x_end(s);
    }

    void locate()
    {
        int w, h;
        ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h));
        zoom = w / 320;
    }
    // The pointer over the centre of frame pixel (fx, fy).
    void point_at_frame(int fx, int fy) { point_at_window(fx * zoom + zoom / 2, (239 - fy) * zoom + zoom / 2); }
    // The pointer at a window pixel; where the crosshair must then be, by the
    // program's mapping: single-precision offset / span * scale, with the y
    // offset measured up from the window's bottom edge.
    void point_at_window(int wx, int wy)
    {
        x_move_pointer(s, left + wx, top + wy);
        cross_x = (int)((float)wx / (float)(320 * zoom) * 320.0f);
        cross_y = (int)((float)(240 * zoom - wy) / (float)(240 * zoom) * 240.0f);
    }
    int cross_x = 0, cross_y = 0;
    // Grabs the window once the crosshair shows where the pointer is: a
    // frame composed after the last move.
    void grab()
    {
        ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, zoom, cross_x, cross_y); }))
            << "no crosshair at " << cross_x << "," << cross_y;
        ASSERT_TRUE(x_grab_window(s, &shot));
    }
    // Grabs until the picture makes `done` true.
    template <typename F>
    void grab_until(F done, const std::string &what)
    {
        ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_grab_window(s, &shot) && done(); })) << what;
    }
    // Grabs until the cube's width has not changed for `ms` milliseconds:
    // a held size key steps it every 100 ms.
    void grab_still(int ms)
    {
        int width = -1, same_for = 0;
        grab_until([&] {
            const int now = cube_width();
            same_for = now == width ? same_for + 5 : 0;
            width = now;
            return same_for >= ms;
        }, "the cube keeps changing size");
    }
    // The window pixel at the centre of frame pixel (fx, fy).
    rgb at(int fx, int fy) const
    {
        unsigned char p[3] = {0, 0, 0};
        x_pixel(shot, fx * zoom + zoom / 2, (239 - fy) * zoom + zoom / 2, p);
        return {p[0], p[1], p[2]};
    }
    // The frame pixels of a rectangle, row by row.
    std::vector<rgb> region(int x0, int y0, int x1, int y1) const
    {
        std::vector<rgb> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.push_back(at(x, y));
        return out;
    }
    // The cube's width along frame row 120 (no HUD line reaches it there).
    int cube_width() const
    {
        int n = 0;
        for (int x = 40; x < 280; ++x) {
            rgb p = at(x, 120);
            if (p.r != 0 || p.b != 0) ++n;
        }
        return n;
    }

    // What must show at the current zoom with the cube at rest in the middle
    // and the crosshair where the pointer is.
    void expect_whole_picture(const char *what);
};

// The ink of the HUD lines, drawn by the program's own text routine into a
// frame of this process.
std::vector<bool> hud_ink()
{
    if (!frame_layer) frame_layer = new unsigned char[layer_bytes];
    std::memset(frame_layer, 0, 320 * 240 * 4);
    for (const hud_line &l : hud_lines) {
        std::strcpy(text_line, l.text);
        draw_text_c(l.x, l.y, 255, 255, 255);
    }
    std::vector<bool> ink(320 * 240);
    for (int i = 0; i < 320 * 240; ++i) ink[i] = frame_layer[4 * i] == 255;
    return ink;
}

void picture::expect_whole_picture(const char *what)
{
    const int cx = cross_x, cy = cross_y;
    ASSERT_EQ(shot.width, 320 * zoom) << what;
    ASSERT_EQ(shot.height, 240 * zoom) << what;
    // Every frame pixel is a solid zoom x zoom block.
    for (int wy = 0; wy < shot.height; ++wy) {
        for (int wx = 0; wx < shot.width; ++wx) {
            unsigned char p[3], q[3];
            x_pixel(shot, wx, wy, p);
            x_pixel(shot, wx - wx % zoom, wy - wy % zoom, q);
            ASSERT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                << what << ": window pixel " << wx << "," << wy << " differs from its block";
        }
    }
    // Every frame pixel away from the cube: the HUD's ink and the crosshair
    // in white over the backdrop, which shows unchanged everywhere else.
    const std::vector<int> backdrop = backdrop_model();
    const std::vector<bool> ink = hud_ink();
    int ink_seen = 0, backdrop_seen = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool crosshair = (y == cy && std::abs(x - cx) <= 5) || (x == cx && std::abs(y - cy) <= 5);
            bool white = ink[320 * y + x] || crosshair;
            if (white) {
                ++ink_seen;
                ASSERT_EQ(at(x, y).packed(), 0xFFFFFF) << what << (crosshair ? " crosshair" : " HUD ink") << " missing at "
                                                       << x << "," << y;
            } else if (x < 96 || x > 224 || y < 56 || y > 184) {
                ++backdrop_seen;
                ASSERT_EQ(at(x, y).packed(), backdrop[320 * y + x]) << what << " backdrop at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(ink_seen, 1000) << what;
    EXPECT_GT(backdrop_seen, 50000) << what;
    // The figures the backdrop is known by.
    EXPECT_EQ(backdrop[320 * 1 + 1], 83 << 8);
    EXPECT_EQ(backdrop[320 * 226 + 318], 169 << 8);
    // The texture in the middle: neither the key colour nor the backdrop.
    rgb centre = at(160, 120);
    EXPECT_FALSE(centre == (rgb{255, 0, 229})) << what << " key colour at the centre";
    EXPECT_TRUE(centre.r != 0 || centre.b != 0) << what << " backdrop at the centre";
}

TEST_F(picture, whole_picture_at_zoom_3_then_zoom_1)
{
    point_at_frame(260, 150);
    grab();
    expect_whole_picture("zoom 3");

    point_at_frame(160, 120);
    x_tap_key(s, XK_F1);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 320, 240));
    locate();
    ASSERT_EQ(zoom, 1);
    point_at_frame(270, 160);
    grab();
    expect_whole_picture("zoom 1");
}

// The cube's middle holds the selected texture's texels (nearest filtering,
// white colour: the texels show unchanged) and hardly any of the others'.
TEST_F(picture, f5_to_f9_put_their_texture_on_the_cube)
{
    image_table = new image_record[100]();
    const char *files[5] = {"dsc3", "brickold2", "brickold", "4", "brickold3"};
    std::vector<std::set<int>> texels(5);
    for (int slot = 0; slot < 5; ++slot) {
        std::string path = std::string(UDA_RUN_DIR) + "/bmp_cube/" + files[slot] + ".bmp";
        ASSERT_TRUE(load_bitmap(path.c_str(), slot)) << path;
        const image_record &r = image_table[slot];
        for (int i = 0; i < r.width * r.height * 3; i += 3)
            texels[slot].insert(r.pixels[i] << 16 | r.pixels[i + 1] << 8 | r.pixels[i + 2]);
    }
    const unsigned long keys[5] = {XK_F5, XK_F6, XK_F7, XK_F8, XK_F9};
    point_at_frame(280, 200);
    grab();
    auto share_of = [&](int slot) {
        const std::vector<rgb> middle = region(140, 100, 180, 140);
        int found = 0;
        for (const rgb &p : middle) found += texels[slot].count(p.r << 16 | p.g << 8 | p.b) ? 1 : 0;
        return double(found) / middle.size();
    };
    for (int choice : {0, 1, 2, 3, 4, 1}) {
        x_tap_key(s, keys[choice]);
        grab_until([&] { return share_of(choice) > 0.97; }, "F" + std::to_string(5 + choice) + " never showed");
        for (int slot = 0; slot < 5; ++slot) {
            double share = share_of(slot);
            if (slot == choice)
                EXPECT_GT(share, 0.97) << "F" << 5 + choice << ": texels of texture " << slot;
            else
                EXPECT_LT(share, 0.5) << "F" << 5 + choice << ": texels of texture " << slot;
        }
    }
}

TEST_F(picture, page_up_grows_the_cube_and_page_down_shrinks_it)
{
    point_at_frame(280, 200);
    grab();
    const int at_start = cube_width();
    EXPECT_GT(at_start, 50);
    x_tap_key(s, XK_Prior, 700);  // about seven steps of 0.1, 100 ms each
    grab_still(150);
    const int grown = cube_width();
    EXPECT_GT(grown, at_start + 20);
    x_tap_key(s, XK_Next, 1500);  // back down to the lower limit
    grab_still(150);
    EXPECT_EQ(cube_width(), at_start);
}

// While a button is held the cube's turn about the vertical is 2 x + 120
// degrees for the pointer's client x: x and x + 45 show the same cube (a
// quarter turn), x + 10 a different one. Client y 180 gives a full turn
// about the horizontal.
TEST_F(picture, a_held_button_turns_the_cube_after_the_pointer)
{
    point_at_frame(280, 200);
    grab();
    const std::vector<rgb> at_rest = region(100, 60, 220, 180);

    auto cube_with_pointer_at = [&](int client_x, unsigned int button) {
        x_move_pointer(s, left + client_x, top + 180);
        x_button(s, button, true);
        x_pause(s, 300);  // held as a user holds it, over many frames
        x_button(s, button, false);
        // Released, the cube keeps its attitude; move away to grab the cube
        // alone, from a frame composed after the release.
        point_at_window(5 * zoom + zoom / 2, 180);
        grab();
        return region(100, 60, 220, 180);
    };
    auto same_share = [](const std::vector<rgb> &a, const std::vector<rgb> &b) {
        size_t same = 0;
        for (size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
        return double(same) / a.size();
    };
    const std::vector<rgb> left_button = cube_with_pointer_at(7, 1);
    EXPECT_LT(same_share(left_button, at_rest), 0.9) << "the cube did not turn";
    EXPECT_GT(same_share(cube_with_pointer_at(52, 3), left_button), 0.99) << "right button, a quarter turn on";
    EXPECT_LT(same_share(cube_with_pointer_at(17, 2), left_button), 0.9) << "middle button, 20 degrees on";
    EXPECT_TRUE(x_running(s));
}

}  // namespace
