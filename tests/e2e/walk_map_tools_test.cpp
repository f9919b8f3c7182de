// The full map as a tool, driven by real keys and buttons: it pans to each
// edge of the level and zooms, a click walks the walker to a cell it knows
// a way to, the list of notes finds a note and shows its cell, a box dug
// and undone gives the map back byte for byte, and P writes the level as a
// PNG whose pixels are the cells of the saved map.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/walk_fixture.h"
#include "walk/known_way.h"
#include "walk/level_picture.h"
#include "walk/map_tools.h"
#include "walk/map_view.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

class walk_map_tools : public walk_fixture {
  protected:
    std::string file(const std::string &name) const
    {
        std::ifstream in(run_dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // F11 to a slot, waiting for the save.
    void save(int slot)
    {
        tap(XK_0 + slot);
        tap(XK_F11);
        ASSERT_TRUE(wait_for_message("Map " + std::to_string(slot) + " saved", transfer_timeout_ms))
            << x_program_stderr(s);
    }
    // What a save says: the explored cells taken into this process, and
    // where the walker stood.
    frame_cell take_saved(int slot)
    {
        const std::string seen = file("map/" + std::to_string(slot) + ".seen");
        constexpr size_t header = 28;
        if (seen.size() < header + explored_bytes + 16)
            return {-1, -1, -1};
        std::memcpy(explored_bits, seen.data() + header, explored_bytes);
        int place[4];
        std::memcpy(place, seen.data() + header + explored_bytes, sizeof place);
        walker_x = place[0], walker_y = place[1], walker_level = place[2], walker_facing = place[3];
        return {place[0], place[1], place[2]};
    }
    // The pointer over frame point (fx, fy).
    void point_at(int fx, int fy) { x_move_pointer(s, left + 3 * fx + 1, top + 3 * (239 - fy) + 1); }
    void point_at_cell(const map_view &view, int x, int y)
    {
        int fx, fy;
        map_view_square(view, x, y, &fx, &fy);
        point_at(fx + view.cell_px / 2, fy - view.cell_px / 2);
    }
    void click(int button)
    {
        x_pause(s, 80);
        x_button(s, button, true);
        x_pause(s, 60);
        x_button(s, button, false);
        x_pause(s, 80);
    }
    // The title's second line, the part shown.
    int part_mismatches(const map_view &view) const
    {
        const std::string part = "COLS " + std::to_string(view.column) + "-" +
                                 std::to_string(view.column + map_view_columns(view.cell_px) - 1) + " ROWS " +
                                 std::to_string(view.row) + "-" +
                                 std::to_string(view.row + map_view_rows(view.cell_px) - 1) + "  " +
                                 std::to_string(view.cell_px) + " PX A CELL";
        return line_mismatches(part, draw_text_a, 4, full_map_part_y, 1, 7, full_map_title_colour);
    }
    // Shown cells whose bottom-left pixel is not their shade as this
    // process works it out from the saved cells, but the walker's and
    // where the HUD's boxes lie over the map.
    int cell_mismatches(const map_view &view, int level) const
    {
        auto covered = [](int fx, int fy) {
            return (fy >= full_map_title_bottom && fx < 8 * 24) ||
                   (fx >= compass_centre_x - compass_radius - 1 && fy >= compass_centre_y - compass_radius - 1) ||
                   (fx >= level_cue_x - 4 && fy >= level_cue_y[1] - 9 && fy <= level_cue_y[0] + 3) ||
                   fy <= hud_note_y;
        };
        int wrong = 0;
        for (int y = view.row; y < view.row + map_view_rows(view.cell_px); ++y)
            for (int x = view.column; x < view.column + map_view_columns(view.cell_px); ++x) {
                int fx, fy;
                map_view_square(view, x, y, &fx, &fy);
                fy -= view.cell_px - 1;
                if (covered(fx, fy) || (std::abs(x - walker_x) <= 2 && std::abs(y - walker_y) <= 2))
                    continue;
                const map_shade shade = explored_shade(x, y, level);
                const int want = rgb(shade == shade_open ? map_open : shade == shade_rock ? full_map_rock
                                                                                          : full_map_unknown);
                wrong += at(fx, fy) != want;
            }
        return wrong;
    }
};

// The movement keys take the map to each edge of the level and no further;
// the wheel's notches and - zoom out until the level's width fits.
TEST_F(walk_map_tools, the_map_pans_to_each_edge_and_shows_the_saved_cells)
{
    save(1);
    const frame_cell at = take_saved(1);
    ASSERT_EQ(at.x, start.x);
    tap(XK_Tab);
    const map_view centred = map_view_centred(4, start.x, start.y);
    const struct {
        const char *name;
        unsigned long key;
        int presses;
        map_view want;
    } rows[] = {
        {"west edge", XK_a, centred.column / 10 + 2, {4, 0, centred.row}},
        {"north edge", XK_w, centred.row / 5 + 2, {4, 0, 0}},
        {"east edge", XK_Right, (map_size - map_view_columns(4)) / 10 + 2, {4, map_size - map_view_columns(4), 0}},
        {"south edge", XK_s, (map_size - map_view_rows(4)) / 5 + 2,
         {4, map_size - map_view_columns(4), map_size - map_view_rows(4)}},
    };
    for (const auto &r : rows) {
        for (int k = 0; k < r.presses; ++k)
            tap(r.key);
        grab();
        EXPECT_EQ(0, part_mismatches(r.want)) << r.name;
        EXPECT_EQ(0, cell_mismatches(r.want, start.level)) << r.name;
    }
    tap(XK_c);
    grab();
    EXPECT_EQ(0, part_mismatches(centred)) << "C centres it on the walker";
    EXPECT_EQ(0, cell_mismatches(centred, start.level));

    // Zoomed out with the wheel, then with -, the pointer off the cells: at
    // 1 pixel a cell the whole width shows.
    point_at(160, 20);
    click(5);
    grab();
    tap(XK_minus);
    grab();
    const map_view wide = map_view_zoomed(map_view_zoomed(centred, 2, -1, -1), 1, -1, -1);
    ASSERT_EQ(wide.column, 0);
    EXPECT_EQ(0, part_mismatches(wide));
    EXPECT_EQ(0, cell_mismatches(wide, start.level));
    for (int k = 0; k < 8; ++k)
        tap(XK_s);
    grab();
    const map_view bottom = {1, 0, map_size - map_view_rows(1)};
    EXPECT_EQ(0, part_mismatches(bottom)) << "the south edge at 1 pixel a cell";
    EXPECT_EQ(0, cell_mismatches(bottom, start.level));
}

// A click on an explored open cell two moves away puts the walker there;
// one on a cell with no known way says so and nothing moves.
TEST_F(walk_map_tools, a_click_walks_to_a_known_cell_and_not_to_an_unknown_one)
{
    explore_the_start();
    frame_cell goal{-1, -1, -1}, nowhere{-1, -1, -1};
    for (int y = start.y - 3; y <= start.y + 3; ++y)
        for (int x = start.x - 3; x <= start.x + 3; ++x) {
            const way_result way = find_way(start.x, start.y, start.level, x, y, start.level);
            if (way.outcome == way_found && way.moves == 2 && goal.x < 0)
                goal = {x, y, start.level};
            if (way.outcome == way_unknown_cell && nowhere.x < 0)
                nowhere = {x, y, start.level};
        }
    ASSERT_GE(goal.x, 0) << "no explored cell two moves from the start";
    ASSERT_GE(nowhere.x, 0);
    const map_view view = map_view_centred(4, start.x, start.y);

    tap(XK_Tab);
    point_at_cell(view, nowhere.x, nowhere.y);
    click(1);
    ASSERT_TRUE(wait_for_message("No known way there", 3000));
    save(1);
    EXPECT_EQ(take_saved(1).x, start.x);
    EXPECT_EQ(walker_y, start.y);

    tap(XK_Tab);  // the save left the map shown
    tap(XK_Tab);
    point_at_cell(view, goal.x, goal.y);
    click(1);
    x_pause(s, 1500);
    grab();
    save(2);
    const frame_cell there = take_saved(2);
    EXPECT_EQ((std::vector<int>{there.x, there.y, there.level}), (std::vector<int>{goal.x, goal.y, goal.level}));
    EXPECT_EQ(walker_facing, north) << "each move made as the walker faces";
}

// L lists the notes; typing finds one by its text, Enter shows its level
// with its cell under the pointer.
TEST_F(walk_map_tools, the_note_list_finds_a_note_and_enter_shows_its_cell)
{
    tap(XK_Tab);
    tap(XK_n);
    for (unsigned long key : {XK_s, XK_t, XK_a, XK_i, XK_r, XK_s})
        tap(key);
    tap(XK_Return);
    ASSERT_TRUE(wait_for_message("Note kept", 3000));
    tap(XK_Prior);  // the level above: the note's cell is not shown there
    const int fx = 60, fy = 100;
    point_at(fx, fy);
    tap(XK_l);
    for (unsigned long key : {XK_t, XK_A, XK_i})
        tap(key);
    grab();
    EXPECT_EQ(0, line_mismatches("L" + std::to_string(start.level) + " " + std::to_string(start.x) + "," +
                                     std::to_string(start.y) + " stairs",
                                 draw_text_c, 8, note_list_row_y(0), -1, 12, note_list_chosen))
        << "the row found";
    tap(XK_Return);
    x_pause(s, 200);
    x_move_pointer(s, left + 3 * 316, top + 3 * (239 - 2));  // the crosshair off the cell
    grab();
    EXPECT_EQ(0, line_mismatches("LEVEL " + std::to_string(start.level), draw_text_c, 4, full_map_title_y, -1, 12,
                                 full_map_title_colour));
    // The note's cell, the walker's, under the pointer, its arrow north.
    const int square_left = fx - fx % 4, top_row = full_map_top - (full_map_top - fy) / 4 * 4;
    EXPECT_TRUE(arrow_points(north, [&](int c, int r) { return at(square_left + c, top_row - r); }));
}

// A box dug with Delete and undone with Backspace gives back the map file
// byte for byte; dug, it differs.
TEST_F(walk_map_tools, a_box_dug_and_undone_gives_back_the_map_byte_for_byte)
{
    save(1);
    tap(XK_Tab);
    const map_view view = map_view_centred(4, start.x, start.y);
    point_at_cell(view, start.x - 4, start.y - 4);
    x_pause(s, 80);
    x_button(s, 3, true);
    x_pause(s, 80);
    point_at_cell(view, start.x + 1, start.y + 4);
    x_pause(s, 80);
    point_at_cell(view, start.x + 4, start.y + 4);
    x_pause(s, 80);
    x_button(s, 3, false);
    grab();
    EXPECT_EQ(0, line_mismatches("BOX 9 x 9 = 81 CELLS  DEL DIGS, INS FILLS", draw_text_a, 4, map_box_line_y, 1, 7,
                                 map_walker));
    tap(XK_Delete);
    grab();
    save(2);
    tap(XK_Tab);
    tap(XK_BackSpace);
    ASSERT_TRUE(wait_for_message("Undid the dig of the box", 3000));
    save(3);
    ASSERT_FALSE(file("map/1.map").empty());
    EXPECT_NE(file("map/2.map"), file("map/1.map")) << "the box was dug";
    EXPECT_TRUE(file("map/3.map") == file("map/1.map")) << "one undo gives the map back";
}

// P writes map/level<L>.png: its pixels are the level's cells as the saved
// map and its explored cells draw them, and the message says where.
TEST_F(walk_map_tools, p_writes_the_level_as_a_png_of_the_saved_cells)
{
    save(1);
    take_saved(1);
    tap(XK_Tab);
    tap(XK_p);
    const std::string name = "map/level" + std::to_string(start.level) + ".png";
    ASSERT_TRUE(wait_for_message("Level " + std::to_string(start.level) + " written to " + name, 5000));
    const std::string png = file(name);
    int width = 0, height = 0, channels = 0;
    unsigned char *pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(png.data()),
                                                  static_cast<int>(png.size()), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, level_picture_side);
    ASSERT_EQ(height, level_picture_side);
    std::vector<unsigned char> want(level_picture_bytes);
    draw_level_picture(want.data(), start.level);
    EXPECT_TRUE(std::memcmp(pixels, want.data(), want.size()) == 0) << "the picture is the saved cells";
    stbi_image_free(pixels);
}

}  // namespace
