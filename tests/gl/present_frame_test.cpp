// The frame in a real window: present_frame over the whole client area at
// the pixel zoom and the texture and blend state it leaves behind; the
// crosshair following the real pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "shell/render_window.h"
#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "support/frame_pixels.h"
#include "support/gl_window.h"

namespace {

// A frame in which neighbouring pixels differ, so a shifted, flipped or
// wrongly scaled picture cannot match.
void fill_test_frame()
{
    create_frame_layers();
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned char *px = frame_layer + 4 * (320 * y + x);
            px[0] = static_cast<unsigned char>(x);
            px[1] = static_cast<unsigned char>(y);
            px[2] = static_cast<unsigned char>(x >= 256 ? 200 : 40 + (x + y) % 7);
            px[3] = 255;
        }
}

// The fixed state the render window sets up: the blend function, the depth
// test, and a clear colour that the frame must hide completely.
void set_program_state(int zoom)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(1.0f, 0.0f, 229.0f / 255.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPixelZoom(static_cast<float>(zoom), static_cast<float>(zoom));
}

class present_frame_test : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override { close_gl_window(); }
};

TEST_P(present_frame_test, shows_the_frame_over_the_whole_window)
{
    const int zoom = GetParam();
    const int width = 320 * zoom, height = 240 * zoom;
    ASSERT_TRUE(open_gl_window(width, height)) << gl_window_error();
    fill_test_frame();
    set_program_state(zoom);

    present_frame();

    std::vector<unsigned char> window(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Window pixel (X, Y), counted from the bottom-left, shows frame pixel
    // (X / zoom, Y / zoom).
    int wrong = 0;
    int first_x = -1, first_y = -1;
    for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx) {
            const unsigned char *got = &window[4 * (static_cast<size_t>(wy) * width + wx)];
            const unsigned char *want = frame_layer + 4 * (320 * (wy / zoom) + wx / zoom);
            if (std::memcmp(got, want, 3) != 0 && wrong++ == 0) {
                first_x = wx;
                first_y = wy;
            }
        }
    EXPECT_EQ(wrong, 0) << "first wrong window pixel at " << first_x << ", " << first_y;
}

INSTANTIATE_TEST_SUITE_P(zoom, present_frame_test, ::testing::Values(1, 3));

TEST(present_frame_state, leaves_texturing_on_and_blending_off)
{
    ASSERT_TRUE(open_gl_window()) << gl_window_error();
    fill_test_frame();
    set_program_state(1);
    const struct {
        bool texture, blend;
    } before[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &b : before) {
        SCOPED_TRACE(testing::Message() << "texturing " << b.texture << ", blending " << b.blend << " before");
        b.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        b.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        present_frame();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    close_gl_window();
}


TEST(pointer_crosshair, follows_the_pointer_over_the_window)
{
    constexpr int unchecked = -12345;
    struct pointer_case {
        const char *name;
        int zoom;
        int dx, dy;  // pointer from the window's top-left corner
        int frame_x, frame_y;
        size_t pixels;
    };
    const pointer_case cases[] = {
        {"zoom 3, middle", 3, 300, 360, 100, 120, 21},
        {"zoom 1, single precision puts offset 63 on row 62", 1, 20, 240 - 63, 20, 62, 21},
        {"zoom 1, top row", 1, 50, 0, 50, 240, 5},
        {"zoom 2, row just under the window", 2, 0, 480, 0, 0, 11},
        {"zoom 1, left of the window", 1, -1, 100, cursor_off_frame, 140, 0},
        {"zoom 3, below the window", 3, 100, 721, 33, unchecked, 0},
    };
    // The pointer is shared with the other display tests, so this one never
    // moves it: it moves its own window so that the pointer lies where each
    // case wants it, and measures again if the pointer moved meanwhile.
    for (const pointer_case &c : cases) {
        SCOPED_TRACE(c.name);
        const int width = 320 * c.zoom, height = 240 * c.zoom;
        ASSERT_TRUE(open_gl_window(width, height)) << gl_window_error();
        int fx = 0, fy = 0;
        size_t pixels = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            POINT pointer{};
            ASSERT_TRUE(GetCursorPos(&pointer));
            MoveWindow(gl_window(), pointer.x - c.dx, pointer.y - c.dy, width, height, TRUE);
            drain_gl_window_messages();
            RECT rect{};
            ASSERT_TRUE(GetWindowRect(gl_window(), &rect));
            ASSERT_EQ(rect.left, pointer.x - c.dx);
            ASSERT_EQ(rect.top, pointer.y - c.dy);

            fx = cursor_frame_x(gl_window());
            fy = cursor_frame_y(gl_window());
            create_frame_layers();
            std::memset(frame_layer, 0, 320 * 240 * 4);
            main_window = gl_window();
            draw_crosshair();
            main_window = nullptr;
            pixels = plotted_points().size();
            POINT now{};
            if (GetCursorPos(&now) && now.x == pointer.x && now.y == pointer.y)
                break;
        }
        if (c.frame_x != unchecked) {
            EXPECT_EQ(fx, c.frame_x);
        }
        if (c.frame_y != unchecked) {
            EXPECT_EQ(fy, c.frame_y);
        }
        EXPECT_EQ(pixels, c.pixels);
        close_gl_window();
    }
}

}  // namespace
