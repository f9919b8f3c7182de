// present_frame in a real window: the frame over the whole client area at
// the pixel zoom, and the texture and blend state it leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/frame_layers.h"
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

TEST_P(present_frame_test, ShowsTheFrameOverTheWholeWindow)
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

TEST(PresentFrame, LeavesTexturingOnAndBlendingOff)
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

}  // namespace
