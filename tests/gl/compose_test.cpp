// draw_frame with the program's own window and GL context: the colour key,
// the layers of the finished frame, the cube's geometry and attitude, and
// the texture upload it relies on.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "support/frame_pixels.h"
#include "support/hud_lines.h"
#include "text/text_draw.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"

namespace {

constexpr int w = 320, h = 240;
constexpr unsigned char key[3] = {255, 0, 229};

// A 2 x 2 picture of one colour in `slot`, as a load would leave it.
void one_colour_slot(int slot, unsigned char r, unsigned char g, unsigned char b)
{
    image_record &rec = image_table[slot];
    delete[] rec.pixels;
    rec.pixels = new unsigned char[12];
    for (int i = 0; i < 12; i += 3) {
        rec.pixels[i] = r;
        rec.pixels[i + 1] = g;
        rec.pixels[i + 2] = b;
    }
    rec.width = rec.height = 2;
    rec.bytes_per_pixel = 3;
}

// A backdrop that tells every pixel apart, never white, never the key, and
// with an alpha the merge must not touch.
unsigned char backdrop_byte(int x, int y, int c) { return c == 0 ? x % 200 : c == 1 ? y % 200 : c == 2 ? 60 : 77; }

const unsigned char *frame_at(int x, int y) { return frame_pixel(frame_layer, x, y); }
bool is_key(const unsigned char *p) { return p[0] == key[0] && p[1] == key[1] && p[2] == key[2]; }

class compose : public ::testing::Test {
  protected:
    Display *display = nullptr;

    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (!display) GTEST_SKIP() << "no X display";
        if (!image_table) image_table = new image_record[100]();
        for (int slot = 0; slot < 5; ++slot) one_colour_slot(slot, 40 + slot * 30, 90, 140);
        ASSERT_TRUE(open_render_window("UDA", w, h, 16, 0)) << render_window_error;
        if (!frame_layer) create_frame_layers();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) background_layer[4 * (w * y + x) + c] = backdrop_byte(x, y, c);
        zoom_factor = 1;
        texture_choice = 1;
        cube_extent = 1.0f;
        spin_x = spin_y = 0;
        rot_x = rot_y = 0;
        pointer_away();
    }
    void TearDown() override
    {
        if (!display) return;
        for (unsigned int b = 1; b <= 3; ++b) XTestFakeButtonEvent(display, b, False, 0);
        XSync(display, False);
        close_render_window();
        XCloseDisplay(display);
    }

    // Below and right of the window: no crosshair pixel lands in the frame.
    void pointer_away() { warp(DisplayWidth(display, 0) - 1, DisplayHeight(display, 0) - 1); }
    void warp(int x, int y)
    {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XSync(display, False);
    }
    // The pointer over frame pixel (fx, fy) of the window at zoom 1.
    void pointer_at_frame(int fx, int fy)
    {
        RECT r;
        GetWindowRect(main_window, &r);
        warp(r.left + fx, r.bottom - fy);
    }
    void button(unsigned int b, bool down)
    {
        XTestFakeButtonEvent(display, b, down ? True : False, 0);
        XSync(display, False);
    }
    // The cube's texture now: slot `slot` in one colour, uploaded again.
    void cube_colour(unsigned char r, unsigned char g, unsigned char b)
    {
        one_colour_slot(texture_choice, r, g, b);
        upload_textures();
    }
};

TEST_F(compose, only_the_exact_key_lets_the_backdrop_through)
{
    struct row {
        const char *name;
        unsigned char texel[3];
        bool transparent;
    };
    const row rows[] = {
        {"255,0,229 the key", {255, 0, 229}, true},
        {"255,0,228", {255, 0, 228}, false},
        {"255,0,230", {255, 0, 230}, false},
        {"254,0,229", {254, 0, 229}, false},
        {"0,0,0", {0, 0, 0}, false},
    };
    for (const row &r : rows) {
        cube_colour(r.texel[0], r.texel[1], r.texel[2]);
        ASSERT_TRUE(draw_frame()) << r.name;
        // The cube covers the middle of the viewport; no HUD line reaches it.
        for (int y = 110; y <= 130; ++y) {
            for (int x = 150; x <= 170; ++x) {
                const unsigned char *p = frame_at(x, y);
                for (int c = 0; c < 4; ++c) {
                    unsigned char want = r.transparent ? backdrop_byte(x, y, c) : c < 3 ? r.texel[c] : 255;
                    ASSERT_EQ(p[c], want) << r.name << " at " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// Every pixel of the finished frame: white exactly where the HUD lines,
// drawn on their own at their places, put ink; everywhere else the cube where
// the read-back is not the key, otherwise the backdrop exactly as it was.
// The large cube reaches under HUD lines, which must still lie above it.
TEST_F(compose, frame_is_backdrop_then_cube_then_hud)
{
    struct view {
        float extent;
        int min_cube_pixels;
    };
    for (const view v : {view{1.0f, 2000}, view{2.5f, 20000}}) {
        SCOPED_TRACE("extent " + std::to_string(v.extent));
        cube_colour(30, 160, 90);
        cube_extent = v.extent;
        rot_x = 25;
        rot_y = 40;
        ASSERT_TRUE(draw_frame());
        const std::vector<unsigned char> got(frame_layer, frame_layer + w * h * 4);
        std::memset(frame_layer, 0, w * h * 4);
        for (const hud_line &b : hud_lines) {
            std::strcpy(text_line, b.text);
            draw_text_c(b.x, b.y, 255, 255, 255);
        }
        int cube_pixels = 0, backdrop_pixels = 0, ink = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char *p = &got[4 * (w * y + x)], *rb = readback_pixel(x, y);
                ASSERT_EQ(is_white(p), is_white(frame_at(x, y))) << "HUD ink differs at " << x << "," << y;
                if (is_white(p)) {
                    ++ink;
                } else if (is_key(rb)) {
                    ++backdrop_pixels;
                    for (int c = 0; c < 4; ++c) ASSERT_EQ(p[c], backdrop_byte(x, y, c)) << x << "," << y << " c" << c;
                } else {
                    ++cube_pixels;
                    for (int c = 0; c < 3; ++c) ASSERT_EQ(p[c], rb[c]) << x << "," << y << " c" << c;
                    ASSERT_EQ(p[3], 255) << x << "," << y;
                }
            }
        }
        EXPECT_GT(ink, 3000);
        EXPECT_GT(cube_pixels, v.min_cube_pixels);
        EXPECT_GT(backdrop_pixels, 10000);
    }
    // Our two setting lines fit the frame from x = 9.
    EXPECT_LE(std::strlen(hud_address_line), 38u);
    EXPECT_LE(std::strlen(hud_attribution_line), 38u);
}

TEST_F(compose, hud_lies_over_the_cube_and_the_crosshair_over_both)
{
    cube_colour(30, 60, 150);
    cube_extent = 2.5f;  // reaches under the bottom HUD lines
    // Centre of the crosshair on the cube, its left arm into HUD line 3.
    // Other tests on the display may move the pointer too: take a frame
    // during which it stayed put.
    int cx = 0, cy = 0;
    bool still = false;
    for (int attempt = 0; attempt < 20 && !still; ++attempt) {
        pointer_at_frame(100, 48);
        cx = cursor_frame_x(main_window);
        cy = cursor_frame_y(main_window);
        ASSERT_TRUE(draw_frame());
        still = cx == cursor_frame_x(main_window) && cy == cursor_frame_y(main_window);
    }
    ASSERT_TRUE(still) << "the pointer would not stay";
    ASSERT_TRUE(cx >= 99 && cx <= 101 && cy >= 46 && cy <= 48) << cx << "," << cy;
    const hud_line line3 = hud_lines[2];
    int ink_on_cube = 0;
    for (int y = line3.y - 12; y < line3.y; ++y) {
        for (int x = 70; x < 250; ++x) {
            ASSERT_FALSE(is_key(readback_pixel(x, y))) << "cube does not reach " << x << "," << y;
            const unsigned char *p = frame_at(x, y);
            bool crosshair = (y == cy && std::abs(x - cx) <= 5) || (x == cx && std::abs(y - cy) <= 5);
            if (is_white(p)) {
                if (!crosshair) ++ink_on_cube;
            } else {
                ASSERT_FALSE(crosshair) << "crosshair missing at " << x << "," << y;
                ASSERT_EQ(p[2], 150) << "neither cube nor ink at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(ink_on_cube, 100);
    // Lines drawn again over the cube leave the text state as the last line does.
    const hud_line &last = hud_lines[13];
    EXPECT_STREQ(text_line, last.text);
    EXPECT_EQ(pen_x, last.x + 8 * static_cast<int>(std::strlen(last.text)));
    EXPECT_EQ(glyph_index, static_cast<int>(std::strlen(last.text)));
    for (int d = -5; d <= 5; ++d) {
        EXPECT_TRUE(is_white(frame_at(cx + d, cy))) << "arm at dx " << d;
        EXPECT_TRUE(is_white(frame_at(cx, cy + d))) << "arm at dy " << d;
    }
}

// ---- the cube's geometry through feedback mode ------------------------------------------

struct fed_vertex {
    float x, y, s, t;
};

// The quads that one draw_frame hands to GL, in window coordinates.
std::vector<std::vector<fed_vertex>> cube_quads()
{
    static float buffer[1 << 14];
    glFeedbackBuffer(sizeof buffer / sizeof buffer[0], GL_3D_COLOR_TEXTURE, buffer);
    glRenderMode(GL_FEEDBACK);
    draw_frame();
    const int n = glRenderMode(GL_RENDER);
    std::vector<std::vector<fed_vertex>> quads;
    std::vector<fed_vertex> half;  // Mesa hands a quad back as triangles (0, 1, 3) and (1, 2, 3)
    for (int i = 0; i < n;) {
        if ((int)buffer[i++] != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token";
            break;
        }
        const int count = (int)buffer[i++];
        std::vector<fed_vertex> p;
        for (int k = 0; k < count; ++k, i += 11) p.push_back({buffer[i], buffer[i + 1], buffer[i + 7], buffer[i + 8]});
        if (count == 4) {
            quads.push_back(p);
        } else if (count == 3 && half.empty()) {
            half = p;
        } else if (count == 3) {
            quads.push_back({half[0], half[1], p[1], half[2]});
            half.clear();
        }
    }
    return quads;
}

// The cube's corners and texture coordinates, face by face, unit half-edge.
struct face_corner {
    float s, t, x, y, z;
};
const face_corner cube_faces[6][4] = {
    {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}},
    {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}},
    {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}},
    {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}},
    {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}},
    {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}},
};

// Window position of a cube corner: about -y by ry, then about x by rx, then
// 10 away; under the orthographic projection that the test sets.
void expected_window(const face_corner &c, float a, float rx, float ry, float *wx, float *wy)
{
    const double pi = 3.14159265358979323846;
    double ty = -ry * pi / 180, tx = rx * pi / 180;
    double x = c.x * a, y = c.y * a, z = c.z * a;
    double x1 = x * std::cos(ty) + z * std::sin(ty), z1 = -x * std::sin(ty) + z * std::cos(ty);
    double y2 = y * std::cos(tx) - z1 * std::sin(tx);
    *wx = (float)((x1 / 8 + 1) * w / 2);
    *wy = (float)((y2 / 6 + 1) * h / 2);
}

TEST_F(compose, cube_attitude_follows_a_held_button_and_the_spin_comes_after)
{
    struct row {
        const char *name;
        unsigned int button;  // 0: none held
        int mouse_x, mouse_y;
        float start_rx, start_ry, spin_x, spin_y, extent;
        float drawn_rx, drawn_ry;  // the attitude of the cube drawn
    };
    const row rows[] = {
        {"no button: the angles stand", 0, 50, 60, 10, 20, 1.5f, -2, 1, 10, 20},
        {"left at 0,0", 1, 0, 0, 33, 44, 0.5f, 0.25f, 1, 0, 120},
        {"middle at 30,45", 2, 30, 45, 0, 0, 3, 4, 1, 90, 180},
        {"right at 100,20", 3, 100, 20, 7, 7, -1, 1, 1, 40, 320},
        {"half-edge 2.5", 0, 0, 0, 30, 60, 0, 0, 2.5f, 30, 60},
    };
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-8, 8, -6, 6, 0, 40);
    glMatrixMode(GL_MODELVIEW);
    for (const row &r : rows) {
        if (r.button) button(r.button, true);
        mouse_x = r.mouse_x;
        mouse_y = r.mouse_y;
        rot_x = r.start_rx;
        rot_y = r.start_ry;
        spin_x = r.spin_x;
        spin_y = r.spin_y;
        cube_extent = r.extent;
        const int count_before = frame_count;
        const std::vector<std::vector<fed_vertex>> quads = cube_quads();
        if (r.button) button(r.button, false);
        EXPECT_EQ(frame_count, count_before + 1) << r.name;
        ASSERT_EQ(quads.size(), 6u) << r.name;
        for (int f = 0; f < 6; ++f) {
            ASSERT_EQ(quads[f].size(), 4u) << r.name << " face " << f;
            for (int k = 0; k < 4; ++k) {
                float wx, wy;
                expected_window(cube_faces[f][k], r.extent, r.drawn_rx, r.drawn_ry, &wx, &wy);
                EXPECT_NEAR(quads[f][k].x, wx, 0.01) << r.name << " face " << f << " corner " << k;
                EXPECT_NEAR(quads[f][k].y, wy, 0.01) << r.name << " face " << f << " corner " << k;
                EXPECT_EQ(quads[f][k].s, cube_faces[f][k].s) << r.name << " face " << f << " corner " << k;
                EXPECT_EQ(quads[f][k].t, cube_faces[f][k].t) << r.name << " face " << f << " corner " << k;
            }
        }
        EXPECT_FLOAT_EQ(rot_x, r.drawn_rx + r.spin_x) << r.name;
        EXPECT_FLOAT_EQ(rot_y, r.drawn_ry + r.spin_y) << r.name;
    }
}

TEST_F(compose, counts_frames_and_leaves_the_state_present_frame_needs)
{
    for (int zoom = 1; zoom <= 4; ++zoom) {
        zoom_factor = zoom;
        texture_choice = zoom;
        const int before = frame_count;
        ASSERT_TRUE(draw_frame());
        ASSERT_TRUE(draw_frame());
        EXPECT_EQ(frame_count, before + 2);
        float zx = 0, zy = 0;
        glGetFloatv(GL_ZOOM_X, &zx);
        glGetFloatv(GL_ZOOM_Y, &zy);
        EXPECT_EQ(zx, (float)zoom);
        EXPECT_EQ(zy, (float)zoom);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLint viewport[4], bound = 0;
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], w);
        EXPECT_EQ(viewport[3], h);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ((GLuint)bound, texture_name[zoom]);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "modelview " << i;
    }
}

// ---- the upload ----------------------------------------------------------------------

TEST(upload_textures_gl, rows_of_any_width_a_slot_without_pixels_and_the_alignment_after)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no X display";
    XCloseDisplay(display);
    if (!image_table) image_table = new image_record[100]();
    // Slot 0: 5 x 3, rows of 15 bytes; slot 1: sizes but no pixels (a short
    // file); slot 2: never loaded; slots 3, 4: 1 x 1 and 4 x 2.
    const int sizes[5][2] = {{5, 3}, {4, 2}, {0, 0}, {1, 1}, {4, 2}};
    for (int slot = 0; slot < 5; ++slot) {
        image_record &rec = image_table[slot];
        delete[] rec.pixels;
        rec = image_record{nullptr, sizes[slot][0], sizes[slot][1], slot == 2 ? 0 : 3};
        if (slot == 1 || slot == 2) continue;
        rec.pixels = new unsigned char[rec.width * rec.height * 3];
        for (int i = 0; i < rec.width * rec.height * 3; ++i) rec.pixels[i] = (unsigned char)(i * 11 + slot);
    }
    ASSERT_TRUE(open_render_window("UDA", w, h, 16, 0)) << render_window_error;
    GLint alignment = 0, bound = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the default again after the upload";
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, texture_name[4]);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_NE(texture_name[slot], 0u);
        glBindTexture(GL_TEXTURE_2D, texture_name[slot]);
        GLint tw = -1, th = -1, filter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
        EXPECT_EQ(tw, sizes[slot][0]) << "slot " << slot;
        EXPECT_EQ(th, sizes[slot][1]) << "slot " << slot;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_NEAREST) << "slot " << slot;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, GL_NEAREST) << "slot " << slot;
        const image_record &rec = image_table[slot];
        if (!rec.pixels) continue;
        std::vector<unsigned char> back(rec.width * rec.height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        EXPECT_EQ(0, std::memcmp(back.data(), rec.pixels, back.size())) << "slot " << slot;
    }
    close_render_window();
}

}  // namespace
