// load_bitmap over small generated files: what loads, what is refused, and
// what the slot holds afterwards; and the start-up loads of the real textures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "world/textures.h"

namespace fs = std::filesystem;

namespace {

// A file in the BMP layout the loader reads; every field can be bent.
struct bmp_file {
    // A negative height marks rows stored top-down; make_bmp writes the sign into the header and
    // lays out as many rows as the absolute value.
    int width = 4, height = 2;
    // Pixels start at 14 + info_size + gap, so the default gives 54.
    int info_size = 40;
    int offset = -1;         // pixel-data offset field; -1: right after the headers
    int gap = 0;             // bytes actually placed before the pixels beyond the headers
    // Goes into the header alone: the pixel data stays at three bytes a pixel whatever this says.
    uint16_t bits = 24;
    char sig0 = 'B', sig1 = 'M';
    bool padded = true;      // rows padded to 4 bytes, as the format has them
    // Taken off after extra has been added, and must not exceed the size of the built file.
    long cut = 0;            // bytes taken off the end
    long extra = 0;          // bytes added at the end
};

// File byte of pixel (x, row) where row counts rows as stored in the file;
// channel 0 blue, 1 green, 2 red.
unsigned char file_byte(int x, int row, int channel) { return (unsigned char)(x * 7 + row * 31 + channel * 80 + 1); }

// Builds the whole file in memory: headers, filler, rows, then the changes to its length. Header
// fields and the real layout are set independently, so a case can make the header disagree with
// the data behind it.
std::vector<unsigned char> make_bmp(const bmp_file &f)
{
    int rows = f.height < 0 ? -f.height : f.height;
    int headers = 14 + f.info_size;
    // Where the pixels really go, whatever the offset field claims. With offset = 20 they still
    // sit at 54; with offset = 1000 the field points beyond the end of the file.
    int start = headers + f.gap;
    int row_bytes = f.width * 3;
    // Rounds a row up to a multiple of 4: width 5 gives 15 bytes and a stride of 16, width 1 gives
    // 3 and 4, width 4 stays at 12.
    int stride = f.padded ? (row_bytes + 3) & ~3 : row_bytes;
    std::vector<unsigned char> b((size_t)start + (size_t)stride * rows, 0);
    // Little-endian, as BMP stores its numbers. Negative sizes arrive as two's complement, so -5
    // becomes FB FF FF FF.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(v >> (8 * i));
    };
    b[0] = (unsigned char)f.sig0;
    b[1] = (unsigned char)f.sig1;
    // The size field is written before extra and cut are applied, so in those cases it differs
    // from the real length.
    put32(2, (uint32_t)b.size());
    put32(10, (uint32_t)(f.offset < 0 ? start : f.offset));
    put32(14, (uint32_t)f.info_size);
    put32(18, (uint32_t)f.width);
    put32(22, (uint32_t)f.height);
    // The plane count, which the format fixes at 1.
    b[26] = 1;
    // 24 + 256 is 0x0118, so this byte holds 0x18 and the next one 0x01.
    b[28] = (unsigned char)(f.bits & 0xff);
    b[29] = (unsigned char)(f.bits >> 8);
    // The information header's tail and the gap get a filler that would
    // show up in the picture if it were read as pixels.
    for (int i = 54; i < start; ++i) b[i] = 0xEE;
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < f.width; ++x)
            for (int c = 0; c < 3; ++c) b[(size_t)start + (size_t)r * stride + x * 3 + c] = file_byte(x, r, c);
        // Padding is not zero, so a reader that steps by row_bytes instead of the stride gets
        // wrong colours from the second row on.
        for (int p = row_bytes; p < stride; ++p) b[(size_t)start + (size_t)r * stride + p] = 0xAA;
    }
    for (long i = 0; i < f.extra; ++i) b.push_back(0x55);
    // With width 5 a cut of 1 removes just the last row's padding byte; a cut of 2 also takes the
    // last pixel's red byte.
    b.resize(b.size() - (size_t)f.cut);
    return b;
}

// Gives each test its own folder and a table of empty slots. image_table is a global shared by the
// whole process, so pictures left by one test are released when the next one is set up.
class load_bitmap_test : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override
    {
        test_reset_platform();
        // The process id keeps test processes running side by side out of each other's files.
        dir = fs::temp_directory_path() / ("uda_textures_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The trailing () zeroes the records. Without it the loop below would hand indeterminate
        // pointers to delete[].
        if (!image_table) image_table = new image_record[100]();
        for (int i = 0; i < 100; ++i) {
            // A slot owns its pixel array. Freeing and zeroing go together, since a later load or
            // set-up would otherwise meet a pointer already freed.
            delete[] image_table[i].pixels;
            image_table[i] = image_record{nullptr, 0, 0, 0};
        }
    }
    void TearDown() override
    {
        test_reset_platform();
        fs::remove_all(dir);
    }
    // Replaces any file of the same name, so cases can reuse one name, and returns the full path
    // to pass to load_bitmap.
    std::string write(const std::string &name, const std::vector<unsigned char> &bytes)
    {
        fs::path p = dir / name;
        FILE *f = std::fopen(p.c_str(), "wb");
        // Empty input still leaves a file of length zero, which is what the "empty file" case
        // needs.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return p.string();
    }
    std::string write(const std::string &name, const bmp_file &f) { return write(name, make_bmp(f)); }
};

// Every pixel of the slot against the file it came from: red first, rows
// bottom-up whatever order the file stored them in.
void expect_picture(const image_record &slot, const bmp_file &f, const char *name)
{
    // The slot holds a positive height for top-down files too.
    int rows = f.height < 0 ? -f.height : f.height;
    ASSERT_EQ(slot.width, f.width) << name;
    ASSERT_EQ(slot.height, rows) << name;
    ASSERT_EQ(slot.bytes_per_pixel, 3) << name;
    ASSERT_NE(slot.pixels, nullptr) << name;
    for (int y = 0; y < rows; ++y) {
        // Slot row 0 is the bottom of the picture. For height -5 that is file row 4, the last one
        // stored; for a positive height it is file row 0.
        int file_row = f.height < 0 ? rows - 1 - y : y;
        for (int x = 0; x < f.width; ++x) {
            // Slot rows are packed without padding: at width 3 the second row begins at byte 9,
            // although it is 12 bytes on in the file.
            const unsigned char *p = slot.pixels + (y * f.width + x) * 3;
            // The file stores blue, green, red, so red is channel 2 there and byte 0 here. A
            // failed ASSERT leaves this helper but not the test that called it.
            ASSERT_EQ(p[0], file_byte(x, file_row, 2)) << name << " red at " << x << "," << y;
            ASSERT_EQ(p[1], file_byte(x, file_row, 1)) << name << " green at " << x << "," << y;
            ASSERT_EQ(p[2], file_byte(x, file_row, 0)) << name << " blue at " << x << "," << y;
        }
    }
}

TEST_F(load_bitmap_test, files_that_load)
{
    struct good_case {
        const char *name;
        bmp_file file;
    };
    // Starts from the default 4 x 2 file and lets the case alter just the fields it is about.
    auto with = [](auto change) {
        bmp_file f;
        change(f);
        return f;
    };
    // The placed sizes follow from the fields: 14 + 124 = 138, 14 + 108 = 122, and a gap of 1024
    // moves the pixels to 1078.
    const good_case cases[] = {
        {"64 x 64", with([](bmp_file &f) { f.width = 64; f.height = 64; })},
        {"not square", with([](bmp_file &f) { f.width = 8; f.height = 2; })},
        {"odd width, padded rows", with([](bmp_file &f) { f.width = 5; f.height = 3; })},
        {"width 1, padded rows", with([](bmp_file &f) { f.width = 1; f.height = 4; })},
        {"124-byte info header, pixels at 138", with([](bmp_file &f) { f.info_size = 124; })},
        {"108-byte info header, pixels at 122", with([](bmp_file &f) { f.info_size = 108; f.width = 3; })},
        {"colour table before the pixels", with([](bmp_file &f) { f.gap = 1024; })},
        {"offset below 54 is read as 54", with([](bmp_file &f) { f.offset = 20; })},
        {"top-down rows", with([](bmp_file &f) { f.width = 3; f.height = -5; })},
        {"longer than needed", with([](bmp_file &f) { f.extra = 500; })},
        {"last row without its padding", with([](bmp_file &f) { f.width = 5; f.cut = 1; })},
        {"bit count 24 + 256: only the low byte counts", with([](bmp_file &f) { f.bits = 24 + 256; })},
    };
    for (const good_case &c : cases) {
        // Every case goes through the same name and slot, so each load after the first also
        // replaces a picture of another case.
        std::string path = write("good.bmp", c.file);
        ASSERT_TRUE(load_bitmap(path.c_str(), 2)) << c.name;
        expect_picture(image_table[2], c.file, c.name);
    }
}

TEST_F(load_bitmap_test, sixty_four_square_is_12288_bytes_with_red_and_blue_swapped)
{
    bmp_file f;
    f.width = f.height = 64;
    // The raw bytes are kept so that the slot can be compared with the file itself rather than
    // with file_byte.
    std::vector<unsigned char> bytes = make_bmp(f);
    std::string path = write("64.bmp", bytes);
    ASSERT_TRUE(load_bitmap(path.c_str(), 0));
    const image_record &slot = image_table[0];
    EXPECT_EQ(slot.width * slot.height * slot.bytes_per_pixel, 12288);
    // A row of 64 pixels is 192 bytes, already a multiple of 4, so there is no padding and slot
    // byte i matches file position 54 + i, apart from the swap within each pixel.
    for (int i = 0; i < 12288; i += 3) {
        ASSERT_EQ(slot.pixels[i], bytes[54 + i + 2]) << "byte " << i;
        ASSERT_EQ(slot.pixels[i + 1], bytes[54 + i + 1]) << "byte " << i;
        ASSERT_EQ(slot.pixels[i + 2], bytes[54 + i]) << "byte " << i;
    }
}

TEST_F(load_bitmap_test, zero_size_loads_as_an_empty_picture)
{
    // All three files are bare 54-byte headers. The 3 bytes per pixel tell a loaded empty picture
    // from a cleared slot, which has 0 there.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}}) {
        bmp_file f;
        f.width = w;
        f.height = h;
        std::string path = write("empty.bmp", f);
        ASSERT_TRUE(load_bitmap(path.c_str(), 1)) << w << "x" << h;
        EXPECT_EQ(image_table[1].width, w);
        EXPECT_EQ(image_table[1].height, h);
        EXPECT_EQ(image_table[1].bytes_per_pixel, 3);
    }
}

// Each refusal, with a picture already in the slot: either the slot is left
// exactly as it was, or (a file too short for its header) it keeps the
// header's sizes and no pixels.
TEST_F(load_bitmap_test, refusals_and_what_the_slot_keeps)
{
    enum outcome { unchanged, sizes_only };
    struct bad_case {
        const char *name;
        std::vector<unsigned char> bytes;  // empty with no_file: nothing written
        bool no_file;
        const char *fail_call;  // a platform call made to fail, or null
        outcome slot;
        int width, height;      // for sizes_only
        const char *reason;     // load_bitmap_reason afterwards
    };
    auto bmp = [](auto change) {
        bmp_file f;
        change(f);
        return make_bmp(f);
    };
    // A bare 54-byte header with the given sizes, so a case can claim a huge picture without one
    // being built.
    auto header_only = [](int w, int h) {
        std::vector<unsigned char> b = make_bmp(bmp_file{});
        b.resize(54);
        for (int i = 0; i < 4; ++i) b[18 + i] = (unsigned char)((uint32_t)w >> (8 * i));
        for (int i = 0; i < 4; ++i) b[22 + i] = (unsigned char)((uint32_t)h >> (8 * i));
        return b;
    };
    std::vector<unsigned char> good = make_bmp(bmp_file{});
    // One byte less than the 54 the headers need, with everything before it valid.
    std::vector<unsigned char> truncated_header(good.begin(), good.begin() + 53);
    // -4 in a file that holds the bytes 4 rows of 4 pixels would need.
    std::vector<unsigned char> negative_width = make_bmp(bmp_file{4, 4});
    // The sizes are otherwise plausible and the data is all there, so a loader that dropped the
    // sign would accept this file.
    for (int i = 0; i < 4; ++i) negative_width[18 + i] = (unsigned char)((uint32_t)-4 >> (8 * i));
    // The reasons also pin the order of the checks. Nine bytes of text are reported as a wrong
    // signature, not as too short. 65536 x 65536 x 3 is refused for its size, as it would wrap to
    // 0 in 32 bits, while 30000 x 20000 x 3 = 1,800,000,000 still fits and fails later, for want
    // of data. INT32_MIN has no positive counterpart in 32 bits, so such a height cannot be turned
    // into a row count.
    const bad_case cases[] = {
        {"missing file", {}, true, nullptr, unchanged, 0, 0, "no such file"},
        {"empty file", {}, false, nullptr, unchanged, 0, 0, "too short for a BMP header"},
        {"53 header bytes", truncated_header, false, nullptr, unchanged, 0, 0, "too short for a BMP header"},
        {"a short text file", {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'}, false, nullptr, unchanged, 0, 0,
         "not a BMP file"},
        {"signature XM", bmp([](bmp_file &f) { f.sig0 = 'X'; }), false, nullptr, unchanged, 0, 0, "not a BMP file"},
        {"signature BN", bmp([](bmp_file &f) { f.sig1 = 'N'; }), false, nullptr, unchanged, 0, 0, "not a BMP file"},
        {"32 bits a pixel", bmp([](bmp_file &f) { f.bits = 32; }), false, nullptr, unchanged, 0, 0,
         "not 24 bits a pixel"},
        {"8 bits a pixel", bmp([](bmp_file &f) { f.bits = 8; }), false, nullptr, unchanged, 0, 0,
         "not 24 bits a pixel"},
        {"negative width", negative_width, false, nullptr, unchanged, 0, 0, "picture size not supported"},
        {"65536 x 65536: size beyond 32 bits", header_only(65536, 65536), false, nullptr, unchanged, 0, 0,
         "picture size not supported"},
        {"most negative height", header_only(1, INT32_MIN), false, nullptr, unchanged, 0, 0,
         "picture size not supported"},
        {"width 0, most negative height", header_only(0, INT32_MIN), false, nullptr, unchanged, 0, 0,
         "picture size not supported"},
        {"largest sizes: width x height x 3 past 63 bits", header_only(INT32_MAX, INT32_MIN), false, nullptr, unchanged,
         0, 0, "picture size not supported"},
        {"cannot be opened", good, false, "CreateFileA", unchanged, 0, 0, "access denied"},
        {"read error", good, false, "ReadFile", unchanged, 0, 0, "read error"},
        {"one pixel byte short", bmp([](bmp_file &f) { f.width = 4; f.height = 2; f.cut = 1; }), false, nullptr,
         sizes_only, 4, 2, "pixel data cut short"},
        {"odd width, last row short", bmp([](bmp_file &f) { f.width = 5; f.height = 3; f.cut = 2; }), false, nullptr,
         sizes_only, 5, 3, "pixel data cut short"},
        {"top-down, short", bmp([](bmp_file &f) { f.width = 4; f.height = -3; f.cut = 5; }), false, nullptr,
         sizes_only, 4, 3, "pixel data cut short"},
        {"pixel offset past the end", bmp([](bmp_file &f) { f.offset = 1000; }), false, nullptr, sizes_only, 4, 2,
         "pixel data cut short"},
        // Found short before any buffer is made: no 1.8 GB allocation.
        {"header promising 1.8 GB", header_only(30000, 20000), false, nullptr, sizes_only, 30000, 20000,
         "pixel data cut short"},
    };
    // 8 x 4 differs from the sizes in the sizes_only cases, so a slot that was not updated shows
    // up.
    bmp_file earlier;
    earlier.width = 8;
    earlier.height = 4;
    std::string earlier_path = write("earlier.bmp", earlier);
    for (const bad_case &c : cases) {
        // Loaded afresh for each case, because a sizes_only refusal leaves the slot without
        // pixels.
        ASSERT_TRUE(load_bitmap(earlier_path.c_str(), 3)) << c.name;
        // Copies the pointer, not the pixels. After a sizes_only refusal the array it points to
        // must not be read.
        const image_record before = image_table[3];
        std::string path = (dir / "bad.bmp").string();
        // Clears away the previous case's file; otherwise a no_file case could find one.
        fs::remove(path);
        if (!c.no_file) write("bad.bmp", c.bytes);
        test_reset_platform();
        // Armed after the earlier picture has loaded and right before the load under test, so that
        // the failure hits that load and no other.
        if (c.fail_call) test_fail_next(c.fail_call);
        EXPECT_FALSE(load_bitmap(path.c_str(), 3)) << c.name;
        EXPECT_STREQ(load_bitmap_reason, c.reason) << c.name;
        test_reset_platform();
        const image_record &after = image_table[3];
        if (c.slot == unchanged) {
            // The same address shows that the array was not replaced; expect_picture below then
            // shows that its contents were not touched either.
            EXPECT_EQ(after.pixels, before.pixels) << c.name;
            EXPECT_EQ(after.width, before.width) << c.name;
            EXPECT_EQ(after.height, before.height) << c.name;
            EXPECT_EQ(after.bytes_per_pixel, 3) << c.name;
            expect_picture(after, earlier, c.name);
        } else {
            // The old picture must be gone: its pixels do not belong to the sizes now in the slot.
            // For height -3 the size kept is 3.
            EXPECT_EQ(after.pixels, nullptr) << c.name;
            EXPECT_EQ(after.width, c.width) << c.name;
            EXPECT_EQ(after.height, c.height) << c.name;
            EXPECT_EQ(after.bytes_per_pixel, 3) << c.name;
        }
        // Loading only reads: a missing file stays missing.
        if (c.no_file) {
            EXPECT_FALSE(fs::exists(path)) << c.name;
        }
    }
}

TEST_F(load_bitmap_test, failures_on_an_empty_slot_leave_it_zero)
{
    std::string missing = (dir / "missing.bmp").string();
    bmp_file bad;
    // The sizes in this header are a valid 4 x 2, so zeros in the slot show that the bit count is
    // checked before any size is stored.
    bad.bits = 32;
    std::string refused = write("bad.bmp", bad);
    for (const std::string &path : {missing, refused}) {
        EXPECT_FALSE(load_bitmap(path.c_str(), 4)) << path;
        const image_record &slot = image_table[4];
        EXPECT_EQ(slot.pixels, nullptr);
        EXPECT_EQ(slot.width, 0);
        EXPECT_EQ(slot.height, 0);
        EXPECT_EQ(slot.bytes_per_pixel, 0);
    }
}

TEST_F(load_bitmap_test, loading_a_slot_again_replaces_its_picture)
{
    bmp_file first, second;
    // Both pictures take 48 bytes, 4 x 4 x 3 and 8 x 2 x 3, so the byte count alone could not tell
    // a replaced picture from a stale one; the sizes and pixels can.
    first.width = 4;
    first.height = 4;
    second.width = 8;
    second.height = 2;
    second.info_size = 124;  // other bytes, so the pictures differ
    std::string a = write("a.bmp", first), b = write("b.bmp", second);
    ASSERT_TRUE(load_bitmap(a.c_str(), 1));
    expect_picture(image_table[1], first, "first");
    ASSERT_TRUE(load_bitmap(b.c_str(), 1));
    expect_picture(image_table[1], second, "second");
    ASSERT_TRUE(load_bitmap(a.c_str(), 1));
    expect_picture(image_table[1], first, "first again");
}

TEST_F(load_bitmap_test, a_short_file_then_a_good_one)
{
    bmp_file good;
    good.width = 4;
    good.height = 4;
    bmp_file short_file = good;
    // Rows of 12 bytes have no padding, so the one byte cut is a pixel byte.
    short_file.cut = 1;
    std::string s = write("short.bmp", short_file), g = write("good.bmp", good);
    EXPECT_FALSE(load_bitmap(s.c_str(), 0));
    // The slot now has sizes but no pixels, and the next load has to start from that state.
    EXPECT_EQ(image_table[0].pixels, nullptr);
    ASSERT_TRUE(load_bitmap(g.c_str(), 0));
    expect_picture(image_table[0], good, "good after short");
}

TEST_F(load_bitmap_test, a_read_only_file_loads)
{
    bmp_file f;
    std::string path = write("read_only.bmp", f);
    // Opening must ask for read access alone: a request to write would be denied to an account
    // bound by these permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(load_bitmap(path.c_str(), 0));
    expect_picture(image_table[0], f, "read-only");
}

TEST_F(load_bitmap_test, slots_outside_the_table_are_refused)
{
    // The file itself is good, so the slot number is the one thing left to refuse.
    std::string path = write("good.bmp", bmp_file{});
    // Valid slots run from 0 to 99; these two are the nearest values outside.
    EXPECT_FALSE(load_bitmap(path.c_str(), -1));
    EXPECT_FALSE(load_bitmap(path.c_str(), 100));
}

// The start-up step in the run folder, with the textures the build made.
TEST(start_textures, table_is_zeroed_and_the_five_textures_load)
{
    fs::path previous = fs::current_path();
    fs::current_path(UDA_RUN_DIR);
    delete[] image_table;
    // Set to null so that the check below proves load_start_textures made a table of its own.
    image_table = nullptr;
    load_start_textures("uda");
    // The current folder belongs to the whole process, so it is put back before the first ASSERT,
    // which could end the test early.
    fs::current_path(previous);
    ASSERT_NE(image_table, nullptr);
    for (int slot = 0; slot < 5; ++slot) {
        const image_record &r = image_table[slot];
        ASSERT_NE(r.pixels, nullptr) << "slot " << slot;
        EXPECT_EQ(r.bytes_per_pixel, 3) << "slot " << slot;
        // GL 1.1 takes only power-of-two sizes.
        EXPECT_GT(r.width, 0) << "slot " << slot;
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 48 & 47 is
        // 32. Zero would pass as well, hence the separate check that the size is positive.
        EXPECT_EQ(r.width & (r.width - 1), 0) << "slot " << slot;
        EXPECT_GT(r.height, 0) << "slot " << slot;
        EXPECT_EQ(r.height & (r.height - 1), 0) << "slot " << slot;
        // No texel may be the colour key, or the backdrop would show through the cube.
        for (int i = 0; i < r.width * r.height * 3; i += 3)
            ASSERT_FALSE(r.pixels[i] == 255 && r.pixels[i + 1] == 0 && r.pixels[i + 2] == 229)
                << "slot " << slot << " texel " << i / 3;
    }
    // The start-up step fills slots 0 to 4; the rest must hold zeros, not leftover memory.
    for (int slot = 5; slot < 100; ++slot) {
        const image_record &r = image_table[slot];
        EXPECT_TRUE(r.pixels == nullptr && r.width == 0 && r.height == 0 && r.bytes_per_pixel == 0) << "slot " << slot;
    }
}

}  // namespace
