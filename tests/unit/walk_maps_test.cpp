// What the two maps draw for a cell: its shade, the kinds of mark it holds
// side by side, the corners for the ways up and down and a note, the
// walker's arrow on its own level and its column and row on another; the
// note the full map shows for the pointer; and the HUD's note line, which
// leaves the message line as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/frame_layers.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "support/file_folder.h"
#include "support/map_letters.h"
#include "support/rock_maps.h"
#include "walk/automap.h"
#include "walk/explored.h"
#include "walk/map_colours.h"
#include "walk/marks.h"
#include "walk/walk_hud.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

constexpr int wx = 100, wy = 100, wl = 50;  // the walker

int pixel(int fx, int fy)
{
    const unsigned char *p = frame_layer + 4 * (frame_width * fy + fx);
    return p[0] << 16 | p[1] << 8 | p[2];
}

// The square at (left, top) against the picture; "" when it matches.
std::string square_mismatch(int left, int top, const char *const want[4])
{
    std::string wrong;
    for (int row = 0; row < map_cell_px; ++row)
        for (int column = 0; column < map_cell_px; ++column)
            if (pixel(left + column, top - row) != map_letter_colour(want[row][column]))
                wrong += " (" + std::to_string(column) + "," + std::to_string(row) + ") not " + want[row][column];
    return wrong;
}

class walk_maps : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        make_rock_maps();
        forget_explored();
        forget_marks();
        create_frame_layers();
        std::memset(frame_layer, 0, 4 * frame_pixels);
        walker_x = wx, walker_y = wy, walker_level = wl, walker_facing = north;
        settle_walker();
        open_cell(wx, wy, wl);
        mark_explored(wx, wy, wl);
    }
    void TearDown() override
    {
        full_map_shown = false;
        free_rock_maps();
        file_folder_test::TearDown();
    }
    static void open_cell(int x, int y, int level) { dungeon_map[cell_index(x, y, level)] = 0; }
    static void open_explored(int x, int y, int level)
    {
        open_cell(x, y, level);
        mark_explored(x, y, level);
    }
    // The full map's square of cell (x, y) of the shown level.
    static std::string full_map_mismatch(int x, int y, const char *const want[4])
    {
        int ox, oy;
        full_map_origin(&ox, &oy);
        return square_mismatch((x - ox) * map_cell_px, full_map_top - (y - oy) * map_cell_px, want);
    }
    // The frame pixel of a cell's middle on the full map, as the pointer
    // gives it at zoom 3.
    static void point_at_cell(int x, int y)
    {
        int ox, oy;
        full_map_origin(&ox, &oy);
        const int fx = (x - ox) * map_cell_px + 1, fy = full_map_top - (y - oy) * map_cell_px - 1;
        zoom_factor = 3;
        mouse_x = 3 * fx + 1;
        mouse_y = 3 * (frame_height - 1 - fy) + 1;
    }
};

// One level above the walker: the cells as explored there, each kind of
// mark, the corners, what is not explored, and the walker's column and row.
TEST_F(walk_maps, the_full_map_of_another_level_draws_each_cell_as_its_marks_say)
{
    const int l = wl + 1;
    open_explored(90, 95, l);
    open_cell(90, 95, l - 1);  // a way down
    open_explored(91, 95, l);
    open_cell(91, 95, l + 1);  // a way up
    flag_map[cell_index(91, 95, l)] = 1;
    toggle_mark(91, 95, l, mark_danger);
    open_explored(92, 95, l);
    flag_map[cell_index(92, 95, l)] = 1;
    toggle_mark(92, 95, l, mark_danger);
    toggle_mark(92, 95, l, mark_way);
    open_explored(93, 95, l);
    toggle_mark(93, 95, l, mark_way);
    set_note(93, 95, l, "way out");
    open_cell(94, 95, l);  // not explored: its marks do not show
    toggle_mark(94, 95, l, mark_danger);
    set_note(94, 95, l, "hidden");
    mark_explored(95, 95, l);  // rock seen, with a note from before it was filled
    set_note(95, 95, l, "filled");
    open_explored(97, wy, l);  // on the walker's row

    const struct {
        const char *name;
        int x, y;
        const char *want[4];
    } rows[] = {
        {"open, a way down", 90, 95, {"oooo", "oooo", "oood", "oodd"}},
        {"flag and danger, a way up", 91, 95, {"uuxx", "ufxx", "ffxx", "ffxx"}},
        {"flag, danger and way", 92, 95, {"ffxw", "ffxw", "ffxw", "ffxw"}},
        {"way with a note", 93, 95, {"wwnn", "wwwn", "wwww", "wwww"}},
        {"not explored", 94, 95, {"????", "????", "????", "????"}},
        {"rock with a note", 95, 95, {"rrnn", "rrrn", "rrrr", "rrrr"}},
        {"rock beside an explored cell", 90, 96, {"rrrr", "rrrr", "rrrr", "rrrr"}},
        {"the walker's column, not explored", wx, 90, {"?gg?", "?gg?", "?gg?", "?gg?"}},
        {"the walker's row, not explored", 80, wy, {"????", "gggg", "gggg", "????"}},
        {"the walker's row, explored", 97, wy, {"oooo", "oooo", "oooo", "oooo"}},
        {"the walker's column and row", wx, wy, {"WWWW", "W??W", "W??W", "WWWW"}},
    };
    open_full_map();
    full_map_step_level(+1);
    ASSERT_EQ(l, full_map_level);
    draw_full_map();
    for (const auto &r : rows)
        EXPECT_EQ("", full_map_mismatch(r.x, r.y, r.want)) << r.name;

    // On the walker's own level: its arrow, and no line along its row.
    full_map_step_level(-1);
    std::memset(frame_layer, 0, 4 * frame_pixels);
    draw_full_map();
    const char *const arrow[4] = {".WW.", ".WW.", "WWWW", "WWWW"};
    const char *const dark[4] = {"????", "????", "????", "????"};
    EXPECT_EQ("", full_map_mismatch(wx, wy, arrow)) << "the walker's arrow";
    EXPECT_EQ("", full_map_mismatch(80, wy, dark)) << "its row on its own level";
}

// The arrow's narrow end points the way the walker faces, on both maps.
TEST_F(walk_maps, the_walkers_arrow_points_the_way_it_faces_on_both_maps)
{
    const struct {
        int facing;
        const char *want[4];
    } rows[] = {
        {north, {".WW.", ".WW.", "WWWW", "WWWW"}},
        {east, {"WW..", "WWWW", "WWWW", "WW.."}},
        {south, {"WWWW", "WWWW", ".WW.", ".WW."}},
        {west, {"..WW", "WWWW", "WWWW", "..WW"}},
    };
    open_full_map();
    for (const auto &r : rows) {
        walker_facing = r.facing;
        draw_full_map();
        EXPECT_EQ("", full_map_mismatch(wx, wy, r.want)) << "full map, " << facing_names[r.facing];
        full_map_shown = false;
        draw_walk_hud({0, 0, 0, "", nullptr});
        full_map_shown = true;
        EXPECT_EQ("", square_mismatch(minimap_left + minimap_radius * map_cell_px,
                                      minimap_top - minimap_radius * map_cell_px, r.want))
            << "minimap, " << facing_names[r.facing];
    }
}

// The minimap draws its cells as the full map does, in its own darker
// shades, and beyond the map's edge black.
TEST_F(walk_maps, the_minimap_shows_the_level_around_the_walker_up_to_the_maps_edge)
{
    walker_x = 2;
    open_explored(2, wy, wl);
    open_explored(3, wy, wl);
    open_cell(3, wy, wl + 1);
    toggle_mark(3, wy, wl, mark_danger);
    const struct {
        const char *name;
        int dx, dy;  // from the walker
        const char *want[4];
    } rows[] = {
        {"danger, a way up", 1, 0, {"uuxx", "uxxx", "xxxx", "xxxx"}},
        {"rock beside it", 1, -1, {"RRRR", "RRRR", "RRRR", "RRRR"}},
        {"not explored", 4, 4, {"UUUU", "UUUU", "UUUU", "UUUU"}},
        {"the map's first column", -2, 0, {"RRRR", "RRRR", "RRRR", "RRRR"}},
        {"beyond the map's edge", -3, 0, {"BBBB", "BBBB", "BBBB", "BBBB"}},
    };
    mark_explored(0, wy, wl);  // the outer wall, seen
    draw_walk_hud({0, 0, 0, "", nullptr});
    for (const auto &r : rows)
        EXPECT_EQ("", square_mismatch(minimap_left + (minimap_radius + r.dx) * map_cell_px,
                                      minimap_top - (minimap_radius + r.dy) * map_cell_px, r.want))
            << r.name;
}

// The note under the pointer, if its cell has one and shows; else the note
// of the walker's column and row on the shown level.
TEST_F(walk_maps, the_full_map_shows_the_note_under_the_pointer_or_else_the_walkers)
{
    open_explored(90, 95, wl);
    set_note(90, 95, wl, "pointed at");
    open_explored(91, 95, wl);
    open_cell(92, 95, wl);
    set_note(92, 95, wl, "unexplored");
    set_note(wx, wy, wl, "here");
    open_explored(wx, wy, wl + 1);
    set_note(wx, wy, wl + 1, "above");
    set_note(90, 95, wl + 1, "not explored above");
    const struct {
        const char *name;
        int level;
        int x, y;  // the cell pointed at; x < 0 for the pointer off the map
        const char *want;
    } rows[] = {
        {"a cell with a note", wl, 90, 95, "pointed at"},
        {"a cell without one", wl, 91, 95, "here"},
        {"an unexplored cell with one", wl, 92, 95, "here"},
        {"off the map", wl, -1, 0, "here"},
        {"the level above, off the map", wl + 1, -1, 0, "above"},
        {"the level above, its unexplored cell", wl + 1, 90, 95, "above"},
        {"two levels up, nothing explored", wl + 2, -1, 0, nullptr},
    };
    for (const auto &r : rows) {
        open_full_map();
        full_map_step_level(r.level - wl);
        if (r.x >= 0) {
            point_at_cell(r.x, r.y);
        } else {
            mouse_x = 3 * 316;
            mouse_y = 3 * 237;  // the bottom panel
        }
        const char *got = full_map_note();
        EXPECT_STREQ(r.want, got) << r.name;
    }
}

// The note line sits above the message line: with both shown, the
// message's rows are as they are without a note.
TEST_F(walk_maps, the_note_line_leaves_the_message_line_as_it_was)
{
    draw_walk_hud({0, 0, 0, "Blocked: rock ahead", nullptr});
    const std::string message_only(reinterpret_cast<const char *>(frame_layer), 4 * frame_width * (hud_message_y + 1));
    std::memset(frame_layer, 0, 4 * frame_pixels);
    draw_walk_hud({0, 0, 0, "Blocked: rock ahead", "the long note of a cell"});
    const std::string both(reinterpret_cast<const char *>(frame_layer), 4 * frame_width * (hud_message_y + 1));
    EXPECT_TRUE(message_only == both) << "the note covers the message line";
    int note_ink = 0;
    for (int y = hud_note_y - 12; y < hud_note_y; ++y)
        for (int x = 0; x < frame_width; ++x)
            note_ink += pixel(x, y) == (hud_note_colour[0] << 16 | hud_note_colour[1] << 8 | hud_note_colour[2]);
    EXPECT_GT(note_ink, 100) << "no note line";
}

}  // namespace
