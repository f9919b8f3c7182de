// The level as a picture: map/level<L>.png holds every cell of the level as
// the full map draws it, 4 pixels a cell, north up, the walker's arrow on
// its own level only; read back here with the same package's PNG reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_folder.h"
#include "support/map_letters.h"
#include "support/rock_maps.h"
#include "walk/explored.h"
#include "walk/level_picture.h"
#include "walk/marks.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

constexpr int wx = 100, wy = 100, wl = 50;  // the walker, facing east

// A cell's square, row 0 at the top, in letters; cells given as one letter
// stand for a square of one colour.
const char *const *square_of(char cell)
{
    static const char *const arrow_east[4] = {"WW..", "WWWW", "WWWW", "WW.."};
    static const char *const way_down[4] = {"oooo", "oooo", "oood", "oodd"};
    static const char *const flag_danger_up[4] = {"uuxx", "ufxx", "ffxx", "ffxx"};
    static const char *const way_note[4] = {"wwnn", "wwwn", "wwww", "wwww"};
    switch (cell) {
    case 'A': return arrow_east;
    case 'D': return way_down;
    case 'F': return flag_danger_up;
    case 'N': return way_note;
    default: return nullptr;
    }
}

struct picture {
    int width = 0, height = 0;
    std::vector<int> pixels;  // 0xRRGGBB, rows from the top
};

picture read_png(const std::string &bytes)
{
    picture p;
    int channels = 0;
    unsigned char *data = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(bytes.data()),
                                                static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 3);
    if (!data)
        return {};
    for (int i = 0; i < p.width * p.height; ++i)
        p.pixels.push_back(data[3 * i] << 16 | data[3 * i + 1] << 8 | data[3 * i + 2]);
    stbi_image_free(data);
    return p;
}

class level_picture : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        std::filesystem::create_directory("map");
        make_rock_maps();
        forget_explored();
        forget_marks();
        walker_x = wx, walker_y = wy, walker_level = wl, walker_facing = east;
    }
    void TearDown() override
    {
        free_rock_maps();
        file_folder_test::TearDown();
    }
    static void open_explored(int x, int y, int level)
    {
        dungeon_map[cell_index(x, y, level)] = 0;
        mark_explored(x, y, level);
    }
    // Pixels of the picture that are not as the cells given say, every
    // other cell unexplored; "" when all are.
    struct cells {
        int row, first_column;
        const char *letters;
    };
    static std::string mismatches(const picture &p, const std::vector<cells> &given)
    {
        if (p.width != level_picture_side || p.height != level_picture_side)
            return "a picture of " + std::to_string(p.width) + " x " + std::to_string(p.height);
        std::string wrong;
        int count = 0;
        for (int y = 0; y < map_size; ++y)
            for (int x = 0; x < map_size; ++x) {
                char cell = '?';
                for (const cells &g : given)
                    if (g.row == y && x >= g.first_column && x - g.first_column < static_cast<int>(strlen(g.letters)))
                        cell = g.letters[x - g.first_column];
                const char *const *square = square_of(cell);
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c) {
                        const int want = map_letter_colour(square ? square[r][c] : cell);
                        if (p.pixels[(4 * y + r) * p.width + 4 * x + c] != want && count++ < 5)
                            wrong += " cell " + std::to_string(x) + "," + std::to_string(y) + " pixel " +
                                     std::to_string(c) + "," + std::to_string(r);
                    }
            }
        return count ? std::to_string(count) + " pixels wrong:" + wrong : "";
    }
};

TEST_F(level_picture, holds_every_cell_of_the_level_as_the_full_map_draws_it)
{
    open_explored(wx, wy, wl);
    open_explored(wx + 1, wy, wl);
    dungeon_map[cell_index(wx + 1, wy, wl - 1)] = 0;  // a way down
    open_explored(wx + 2, wy, wl);
    dungeon_map[cell_index(wx + 2, wy, wl + 1)] = 0;  // a way up
    flag_map[cell_index(wx + 2, wy, wl)] = 1;
    toggle_mark(wx + 2, wy, wl, mark_danger);
    open_explored(wx + 3, wy, wl);
    toggle_mark(wx + 3, wy, wl, mark_way);
    set_note(wx + 3, wy, wl, "a way on");
    // The level's far corner: the picture's last pixels.
    open_explored(map_size - 1, map_size - 1, wl);

    const picture_outcome written = write_level_picture(wl);
    ASSERT_TRUE(written.done) << written.reason;
    EXPECT_STREQ("", written.reason);
    // Rock beside an explored open cell shows as rock; the walker's arrow
    // points east.
    EXPECT_EQ("", mismatches(read_png(get("map/level50.png")), {{wy - 1, wx - 1, "?rrrr?"},
                                                                {wy, wx - 1, "rADFNr"},
                                                                {wy + 1, wx - 1, "?rrrr?"},
                                                                {map_size - 2, map_size - 2, "?r"},
                                                                {map_size - 1, map_size - 2, "ro"}}))
        << "the walker's level";

    // Another level: no arrow at the walker's column and row, and its own
    // way down.
    open_explored(wx, wy, wl + 1);
    ASSERT_TRUE(write_level_picture(wl + 1).done);
    EXPECT_EQ("", mismatches(read_png(get("map/level51.png")),
                             {{wy - 1, wx - 1, "?r?"}, {wy, wx - 1, "rDr"}, {wy + 1, wx - 1, "?r?"}}))
        << "the level above";
}

// A new picture takes the old one's place; without a map folder nothing is
// written, and the reason says why.
TEST_F(level_picture, replaces_an_old_picture_and_says_why_when_it_cannot_write)
{
    put("map/level50.png", "an old picture");
    ASSERT_TRUE(write_level_picture(wl).done);
    EXPECT_EQ(level_picture_side, read_png(get("map/level50.png")).width);
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator("map"), {})) << "a file left beside it";

    std::filesystem::remove_all("map");
    const picture_outcome refused = write_level_picture(wl);
    EXPECT_FALSE(refused.done);
    EXPECT_STREQ("Picture not written: no map folder", refused.reason);
    EXPECT_FALSE(std::filesystem::exists("map"));
}

// Squares of 2 and 1 pixels, as the wider zooms of the full map draw them:
// the pattern's corners and its fill at 2, the fill alone at 1.
TEST_F(level_picture, smaller_squares_keep_the_corners_and_the_fill)
{
    open_explored(wx + 1, wy, wl);
    dungeon_map[cell_index(wx + 1, wy, wl - 1)] = 0;  // a way down
    open_explored(wx + 2, wy, wl);
    dungeon_map[cell_index(wx + 2, wy, wl + 1)] = 0;  // a way up
    flag_map[cell_index(wx + 2, wy, wl)] = 1;
    toggle_mark(wx + 2, wy, wl, mark_danger);
    open_explored(wx + 3, wy, wl);
    toggle_mark(wx + 3, wy, wl, mark_way);
    set_note(wx + 3, wy, wl, "a way on");
    const struct {
        int x, px;
        const char *rows;  // top row first, '|' between rows
    } cases[] = {
        {wx + 1, 2, "oo|od"}, {wx + 2, 2, "ux|fx"}, {wx + 3, 2, "wn|ww"},
        {wx + 1, 1, "o"},     {wx + 2, 1, "f"},     {wx + 3, 1, "w"},
        {wx + 4, 2, "rr|rr"},  // rock beside the explored cells
    };
    for (const auto &c : cases) {
        unsigned char rgb[2 * 2 * 3] = {};
        draw_map_cell({rgb, c.px, c.px}, 0, 0, c.px, c.x, wy, wl, full_map_rock, full_map_unknown);
        std::string got;
        for (int r = 0; r < c.px; ++r) {
            for (int k = 0; k < c.px; ++k) {
                const unsigned char *p = rgb + 3 * (r * c.px + k);
                const int colour = p[0] << 16 | p[1] << 8 | p[2];
                char letter = '*';
                for (char l : std::string("ofxwnudr"))
                    letter = map_letter_colour(l) == colour ? l : letter;
                got += letter;
            }
            got += r + 1 < c.px ? "|" : "";
        }
        EXPECT_EQ(got, c.rows) << "cell " << c.x - wx << " at " << c.px << " px";
    }
}

}  // namespace
