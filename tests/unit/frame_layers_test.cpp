/*
 * Checks that the three frame layers are allocated once, that a plotted pixel changes exactly its
 * own four bytes, and that painting the backdrop leaves the other two layers' frame bytes alone.
 * The tests share the layers, so each one calls create_frame_layers first, and those looking for
 * stray writes fill a layer with a known byte beforehand. The backdrop test runs a reference
 * generator in step with the program's own, so its result depends on how many numbers were drawn
 * before it.
 */
#include "frame/frame_layers.h"
#include "support/frame_pixels.h"
#include "world/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int frame_bytes = 320 * 240 * 4;

TEST(frame_layers, created_once_as_three_separate_blocks)
{
    create_frame_layers();
    unsigned char *shown = frame_layer, *readback = readback_layer, *backdrop = background_layer;
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(readback, nullptr);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NE(shown, readback);
    EXPECT_NE(shown, backdrop);
    EXPECT_NE(readback, backdrop);

    // Each block is a whole 1280 x 960 picture; touching its last byte
    // shows the size under the address sanitizer.
    shown[layer_bytes - 1] = readback[layer_bytes - 1] = backdrop[layer_bytes - 1] = 1;

    create_frame_layers();
    EXPECT_EQ(frame_layer, shown);
    EXPECT_EQ(readback_layer, readback);
    EXPECT_EQ(background_layer, backdrop);
}

TEST(frame_layers, plot_pixel_writes_inside_the_frame_only)
{
    create_frame_layers();
    struct plot_case {
        int x, y;
        int byte;  // first byte written, -1: nothing
    };
    const plot_case cases[] = {
        {319, 239, 307196}, {0, 0, 0}, {5, 1, 1300},
        {320, 0, -1}, {0, 240, -1}, {-1, 5, -1}, {5, -1, -1},
        {-2147483647 - 1, 0, -1}, {2147483647, 2147483647, -1},
    };
    for (const plot_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "plot_pixel(" << c.x << ", " << c.y << ")");
        // The whole block is filled and compared, so a write anywhere outside the expected four
        // bytes shows. Without a bounds check, (320, 0) would land on byte 1280, the first pixel
        // of row 1.
        std::memset(frame_layer, 7, layer_bytes);  // alpha 7: the plot must set 255
        plot_pixel(c.x, c.y, 10, 20, 30);

        std::vector<unsigned char> expected(layer_bytes, 7);
        if (c.byte >= 0) {
            expected[c.byte] = 10;
            expected[c.byte + 1] = 20;
            expected[c.byte + 2] = 30;
            expected[c.byte + 3] = 255;
        }
        EXPECT_EQ(std::memcmp(frame_layer, expected.data(), layer_bytes), 0);
    }
}

// The generator as it is defined, to check which draws the backdrop took.
struct reference_generator {
    // The program's generator must stand at this same state when the test begins its draws. The
    // first step gives 214013 + 2531011 = 2745024, whose upper half is 41.
    uint32_t s = 1;
    int next()
    {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    }
};

TEST(frame_layers, backdrop_after_the_carving_draws)
{
    create_frame_layers();
    for (int i = 0; i < 600000; ++i)
        next_random();  // the carving's share
    paint_backdrop();

    struct backdrop_case {
        int x, y;
        int red, green, blue;
    };
    const backdrop_case cases[] = {
        {0, 0, 0, 255, 0},    {319, 239, 0, 255, 0}, {0, 233, 0, 255, 0},  {100, 227, 0, 255, 0},
        {319, 100, 0, 255, 0}, {160, 0, 0, 255, 0},  {160, 233, 0, 0, 255}, {1, 238, 0, 0, 255},
        {318, 228, 0, 0, 255}, {1, 1, 0, 83, 0},     {160, 120, 0, 186, 0}, {318, 226, 0, 169, 0},
    };
    for (const backdrop_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel (" << c.x << ", " << c.y << ")");
        const unsigned char *p = frame_pixel(background_layer, c.x, c.y);
        EXPECT_EQ(p[0], c.red);
        EXPECT_EQ(p[1], c.green);
        EXPECT_EQ(p[2], c.blue);
        EXPECT_EQ(p[3], 255);
    }

    // Every noise pixel of the frame holds its own draw, in address order,
    // and the walk covers the whole block: one draw per pixel of 1280 x 960,
    // those past the frame skipped.
    reference_generator reference;
    for (int i = 0; i < 600000; ++i)
        reference.next();
    int wrong = 0;
    // A draw is taken before the position is looked at, so border pixels and those past the frame
    // use one up too. Pixel (1, 1) has p = 321 and therefore holds the 322nd draw after the
    // carving.
    for (int p = 0; p < 1280 * 960; ++p) {
        const int green = reference.next() & 0xFF;
        const int x = p % 320, y = p / 320;
        const bool noise = p < 76800 && x >= 1 && x <= 318 && y >= 1 && y <= 226;
        const unsigned char *px = background_layer + 4 * p;
        if (noise && (px[0] != 0 || px[1] != green || px[2] != 0 || px[3] != 255))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // Both sides have now taken 600000 + 1228800 draws, so one draw too many or too few in
    // paint_backdrop makes the next values differ.
    EXPECT_EQ(next_random(), reference.next()) << "the backdrop took another number of draws";
}

TEST(frame_layers, backdrop_only_paints_the_background_layer)
{
    create_frame_layers();
    std::memset(frame_layer, 1, layer_bytes);
    std::memset(readback_layer, 2, layer_bytes);
    paint_backdrop();
    const std::vector<unsigned char> ones(frame_bytes, 1), twos(frame_bytes, 2);
    EXPECT_EQ(std::memcmp(frame_layer, ones.data(), frame_bytes), 0);
    EXPECT_EQ(std::memcmp(readback_layer, twos.data(), frame_bytes), 0);
}

}  // namespace
