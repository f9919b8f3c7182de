// The merge through the colour key, by the SSE2 loops and the AVX2 ones, on
// runs of any length and alignment: whole runs, the pixels after the last
// whole run, a single off-key byte at every place of a run, and the box the
// merge reports.
#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "frame/frame_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr unsigned char key[3] = {255, 0, 229};

// What a merged pixel must be: the backdrop's four bytes where the
// read-back is exactly the key, else the read-back, opaque.
std::vector<unsigned char> expected(const unsigned char *backdrop, const unsigned char *readback, int count)
{
    std::vector<unsigned char> out(4 * count);
    for (int i = 0; i < count; ++i) {
        const unsigned char *rb = readback + 3 * i;
        const bool keyed = rb[0] == key[0] && rb[1] == key[1] && rb[2] == key[2];
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = keyed ? backdrop[4 * i + c] : c < 3 ? rb[c] : 255;
    }
    return out;
}

// Buffers with room before (for the offset) and after (to see a stray write).
struct run {
    std::vector<unsigned char> dest, backdrop, readback;
    int offset, count;

    run(int count, int offset) : dest(4 * count + 64, 0xA5), backdrop(4 * count + 64), readback(3 * count + 64),
                                 offset(offset), count(count)
    {
        for (size_t i = 0; i < backdrop.size(); ++i) backdrop[i] = static_cast<unsigned char>(i * 7 + 3);
        for (int i = 0; i < count; ++i) set(i, key[0], key[1], key[2]);
    }
    unsigned char *rb(int i) { return readback.data() + offset + 3 * i; }
    void set(int i, unsigned char r, unsigned char g, unsigned char b)
    {
        rb(i)[0] = r;
        rb(i)[1] = g;
        rb(i)[2] = b;
    }
    // Merges, then checks every pixel and the guard bytes after them.
    void check(const char *what)
    {
        const unsigned char *bd = backdrop.data() + offset;
        merge_pixels(dest.data() + offset, bd, rb(0), count);
        const std::vector<unsigned char> want = expected(bd, rb(0), count);
        for (int i = 0; i < 4 * count; ++i)
            ASSERT_EQ(dest[offset + i], want[i]) << what << ": pixel " << i / 4 << " byte " << i % 4;
        for (size_t i = offset + 4 * count; i < dest.size(); ++i)
            ASSERT_EQ(dest[i], 0xA5) << what << ": written past the run at " << i - offset - 4 * count;
    }
};

// Every test runs the SSE2 loops and, where the processor has it, AVX2.
bool avx2_offered()
{
    static const bool offered = wide_pixel_loops;
    return offered;
}

class merge_loops : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const bool offered = avx2_offered();
        if (GetParam() && !offered)
            GTEST_SKIP() << "no AVX2 here";
        wide_pixel_loops = GetParam();
    }
    void TearDown() override { wide_pixel_loops = avx2_offered(); }
};
INSTANTIATE_TEST_SUITE_P(, merge_loops, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "avx2" : "sse2"; });

TEST_P(merge_loops, every_length_and_alignment_with_colours_near_the_key)
{
    // Off by one in each channel, the key's bytes in the wrong order, and
    // the key's bytes shifted by one place: none of these is the key.
    const unsigned char near[][3] = {{254, 0, 229}, {255, 1, 229}, {255, 0, 228}, {255, 0, 230}, {229, 255, 0},
                                     {0, 229, 255}, {0, 0, 0},     {255, 255, 255}};
    for (int count = 0; count <= 53; ++count)
        for (int offset = 0; offset < 4; ++offset) {
            run r(count, offset);
            // Runs of sixteen that are all key, none key, mixed, or with
            // a single key pixel at a place that moves with the count.
            for (int i = 0; i < count; ++i) {
                const int kind = (i / 16 + count) % 4;
                const bool keyed = kind == 0 || (kind == 2 && (i * 5 + count) % 3 != 0) ||
                                   (kind == 3 && i % 16 == count % 16);
                if (!keyed)
                    r.set(i, near[(i + offset) % 8][0], near[(i + offset) % 8][1], near[(i + offset) % 8][2]);
            }
            r.check(("count " + std::to_string(count) + " offset " + std::to_string(offset)).c_str());
        }
}

TEST_P(merge_loops, a_single_off_key_byte_anywhere_makes_its_pixel_opaque)
{
    constexpr int count = 16 * 3 + 5;
    for (int byte = 0; byte < 3 * count; ++byte) {
        run r(count, 1);
        r.rb(0)[byte] ^= 1;
        r.check(("byte " + std::to_string(byte)).c_str());
    }
}

TEST_P(merge_loops, a_single_key_pixel_among_others_lets_the_backdrop_through)
{
    // Neighbours that share one or two bytes with the key at their places.
    const unsigned char others[][3] = {{255, 0, 228}, {254, 0, 229}, {255, 1, 229}, {0, 0, 0}};
    constexpr int count = 16 * 3 + 5;
    for (int keyed = 0; keyed < count; ++keyed) {
        run r(count, 2);
        for (int i = 0; i < count; ++i)
            if (i != keyed)
                r.set(i, others[i % 4][0], others[i % 4][1], others[i % 4][2]);
        r.check(("key at pixel " + std::to_string(keyed)).c_str());
    }
}

TEST_P(merge_loops, in_place_over_the_backdrop)
{
    constexpr int count = 40;
    run r(count, 0);
    for (int i = 0; i < count; i += 3) r.set(i, 10, 20, static_cast<unsigned char>(i));
    const std::vector<unsigned char> before = r.backdrop;
    const std::vector<unsigned char> want = expected(before.data(), r.rb(0), count);
    merge_pixels(r.backdrop.data(), r.backdrop.data(), r.rb(0), count);
    EXPECT_EQ(std::vector<unsigned char>(r.backdrop.begin(), r.backdrop.begin() + 4 * count), want);
}

// The box a merge reports is the smallest that holds every pixel it took
// from the read-back, wherever in its runs of pixels they fall.
TEST_P(merge_loops, the_covered_box_is_the_smallest_that_holds_the_pixels_taken_from_the_read_back)
{
    constexpr int width = 320, frame = 320 * 240;
    const auto bounds = [](const std::vector<int> &pixels) {
        frame_box box = no_pixels;
        for (int i : pixels) {
            box.left = std::min(box.left, i % width);
            box.right = std::max(box.right, i % width);
            box.bottom = std::min(box.bottom, i / width);
            box.top = std::max(box.top, i / width);
        }
        return box;
    };
    struct cube_pixels {
        const char *name;
        int count;
        std::vector<int> pixels;  // frame pixel indices that are not the key
    };
    std::vector<int> scattered;
    for (int i = 3; i < 1000; i += 7) scattered.push_back(i);
    const cube_pixels cases[] = {
        {"none", frame, {}},
        {"one in the first run", frame, {5}},
        {"the last pixel", frame, {frame - 1}},
        {"two rows, two runs", frame, {width * 10 + 40, width * 20 + 200}},
        {"a corner of each", frame, {0, frame - 1}},
        {"both ends of one run", frame, {width * 7 + 64, width * 7 + 95}},
        {"a block of rows", frame, {width * 70 + 110, width * 70 + 209, width * 169 + 150}},
        {"one in the sixteen after the last run of 32", 1010, {1000}},
        {"one in the last pixels", 1010, {1009}},
        {"scattered over rows, not a whole frame", 1010, scattered},
    };
    for (const cube_pixels &c : cases) {
        run r(c.count, 0);
        for (int i : c.pixels) r.set(i, 1, 2, 3);
        frame_box got = no_pixels;
        merge_pixels(r.dest.data(), r.backdrop.data(), r.rb(0), c.count, &got);
        const frame_box want = bounds(c.pixels);
        EXPECT_EQ(got.left, want.left) << c.name;
        EXPECT_EQ(got.bottom, want.bottom) << c.name;
        EXPECT_EQ(got.right, want.right) << c.name;
        EXPECT_EQ(got.top, want.top) << c.name;
    }
}

}  // namespace
