// What load_bitmap says when the file system refuses: the reasons come from
// the system's error codes, so this runs on Windows as well.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "world/textures.h"

namespace fs = std::filesystem;

namespace {

// A 2 x 2 picture: headers, then two rows of 6 bytes padded to 8.
void write_small_bmp(const fs::path &path)
{
    unsigned char b[54 + 16] = {'B', 'M'};
    b[10] = 54;
    b[14] = 40;
    b[18] = 2;
    b[22] = 2;
    b[26] = 1;
    b[28] = 24;
    FILE *f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b, 1, sizeof b, f), sizeof b);
    std::fclose(f);
}

TEST(load_bitmap_open, reasons_name_what_the_system_refused)
{
    const fs::path previous = fs::current_path();
    // Other runs may share the temporary folder.
    const fs::path dir = fs::temp_directory_path() /
                         ("uda_texture_open_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir / "bmp_cube" / "folder.bmp");
    write_small_bmp(dir / "bmp_cube" / "good.bmp");
    fs::current_path(dir);
    image_table = new image_record[100]();

    // Paths as the program writes them, relative and with backslashes.
    const struct {
        const char *path;
        bool loads;
        const char *reason;
    } cases[] = {
        {".\\bmp_cube\\good.bmp", true, ""},
        {".\\bmp_cube\\missing.bmp", false, "no such file"},
        {".\\no_folder\\missing.bmp", false, "no such folder"},
        {".\\bmp_cube\\folder.bmp", false, "access denied"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(load_bitmap(c.path, 0), c.loads) << c.path;
        EXPECT_STREQ(load_bitmap_reason, c.reason) << c.path;
    }
#ifndef _WIN32
    // A device in a texture's place is refused before it is opened, as a
    // FIFO would be, which could otherwise hold the start-up for good.
    fs::create_symlink("/dev/zero", dir / "bmp_cube" / "zero.bmp");
    EXPECT_FALSE(load_bitmap(".\\bmp_cube\\zero.bmp", 0));
    EXPECT_STREQ(load_bitmap_reason, "not a regular file");
#endif
    // Loading only reads: nothing is made where nothing was.
    EXPECT_FALSE(fs::exists(dir / "bmp_cube" / "missing.bmp"));
    EXPECT_FALSE(fs::exists(dir / "no_folder"));

    fs::current_path(previous);
    fs::remove_all(dir);
}

}  // namespace
