// uda_walk under X, driven by real input: its window, the start cell, steps
// that go and steps that are blocked, strafes, turns, keys in the order they
// came, held keys, flags, digging and filling, maps kept in files, the full
// map on Tab, the compass, the cues for up and down and the save slots.
// The state is read off the picture (support/walk_fixture.h).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_layers.h"
#include "support/slow_disk.h"
#include "support/walk_fixture.h"
#include "support/x_session.h"
#include "text/text_draw.h"
#include "walk/automap.h"
#include "walk/explored.h"
#include "walk/map_colours.h"
#include "walk/sight.h"
#include "walk/walk_hud.h"
#include "walk/walk_progress.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

class walk : public walk_fixture {};

// Saves and loads go at the disk's pace; where a test types during one, the
// disk under map/ is slow: a quarter of a second a read, a write or a flush,
// some five seconds a transfer.
class walk_on_a_slow_disk : public walk_fixture {
  protected:
    walk_on_a_slow_disk() { s.environment = slow_disk(250); }
};

// A whole map file put in map/ by hand: the carved dungeon, no flags.
void copy_in_map(const std::string &path)
{
    std::vector<unsigned char> bytes(dungeon_map, dungeon_map + map_cells - 1);
    bytes.resize(2 * (map_cells - 1), 0);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    EXPECT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), f));
    EXPECT_EQ(0, std::fclose(f));
}

TEST_F(walk, window_titled_uda_walk_centred_and_the_start_cell_open)
{
    int x, y, w, h;
    ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
    const int screen_w = DisplayWidth(s.display, DefaultScreen(s.display));
    const int screen_h = DisplayHeight(s.display, DefaultScreen(s.display));
    EXPECT_EQ(screen_w / 2 - 480, x);
    EXPECT_EQ(screen_h / 2 - 360, y);
    EXPECT_TRUE(open(start.x, start.y, start.level));
    grab();
    EXPECT_EQ(0, figures_mismatches(start, north)) << figures_line(start, north);
    EXPECT_NE(0, figures_mismatches({start.x + 1, start.y, start.level}, north)) << "the check must tell cells apart";

    // The minimap: the explored part of the level around the walker, north
    // up, four pixels a cell, the walker's arrow pointing north.
    explore_the_start();
    int wrong = 0, explored = 0;
    for (int dy = -minimap_radius; dy <= minimap_radius; ++dy)
        for (int dx = -minimap_radius; dx <= minimap_radius; ++dx) {
            const map_shade shade = explored_shade(start.x + dx, start.y + dy, start.level);
            explored += shade != shade_unknown;
            if (dx == 0 && dy == 0)
                continue;
            const int want = rgb(shade == shade_open ? map_open : shade == shade_rock ? minimap_rock : minimap_unknown);
            wrong += minimap_at(dx, dy, fill_column, fill_row) != want;
        }
    EXPECT_EQ(0, wrong) << "minimap cells";
    EXPECT_TRUE(minimap_arrow_points(north)) << "the walker's arrow";
    EXPECT_GT(explored, 9) << "the start shows more than the walker's own cell";
    EXPECT_LT(explored, minimap_cells * minimap_cells * 3 / 4) << "unexplored cells show";
}

// Where the rock lies is read from the map, so the test holds for any
// carving: the facing whose way ahead meets rock soonest after at least one
// open cell, and the levels above and below where they are rock.
TEST_F(walk, forward_into_rock_is_blocked_and_legal_steps_move)
{
    grab();
    const struct {
        unsigned long key;
        int dl;
        const char *message;
    } climbs[] = {{XK_Prior, 1, "Blocked: rock above"}, {XK_Next, -1, "Blocked: rock below"}};
    for (const auto &c : climbs) {
        if (open(start.x, start.y, start.level + c.dl))
            continue;
        const std::vector<int> before = view();
        tap(c.key);
        ASSERT_TRUE(wait_for_message(c.message, 3000)) << c.message;
        EXPECT_EQ(0, figures_mismatches(start, north)) << c.message << ": moved into rock";
        EXPECT_TRUE(before == view()) << c.message << ": the view changed";
    }

    int facing = -1, run = 0;
    for (int f = 0; f < 4; ++f) {
        int n = 0;
        while (n < 12 && open(start.x + (n + 1) * facing_offset[f][0], start.y + (n + 1) * facing_offset[f][1],
                              start.level))
            ++n;
        if (n > 0 && n < 12 && (facing < 0 || n < run)) {
            facing = f;
            run = n;
        }
    }
    ASSERT_GE(facing, 0) << "no way from the start cell ends in rock";
    turn_to(north, facing);
    frame_cell here = start;
    for (int i = 0; i < run; ++i) {
        grab();
        const std::vector<int> before = view();
        tap(XK_Up);
        grab();
        here = {here.x + facing_offset[facing][0], here.y + facing_offset[facing][1], here.level};
        EXPECT_EQ(0, figures_mismatches(here, facing)) << figures_line(here, facing);
        EXPECT_FALSE(before == view()) << "a step shows the same";
    }
    const std::vector<int> before = view();
    tap(XK_Up);
    ASSERT_TRUE(wait_for_message("Blocked: rock ahead", 3000));
    EXPECT_EQ(0, figures_mismatches(here, facing)) << "moved into rock";
    EXPECT_TRUE(before == view()) << "the view changed on a blocked step";
    tap(XK_Down);
    grab();
    const frame_cell back = {here.x - facing_offset[facing][0], here.y - facing_offset[facing][1], here.level};
    EXPECT_EQ(0, figures_mismatches(back, facing)) << "a step back";
}

TEST_F(walk, four_turns_come_back_to_the_first_picture)
{
    grab();
    const std::vector<int> first = view();
    tap(XK_Right);
    grab();
    EXPECT_FALSE(first == view()) << "a quarter turn shows the same";
    EXPECT_EQ(0, figures_mismatches(start, east));
    for (int i = 0; i < 3; ++i)
        tap(XK_Right);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, north));
    EXPECT_TRUE(first == view());
    tap(XK_Left);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, west));
}

TEST_F(walk, a_held_left_button_looks_around_and_letting_go_looks_ahead_again)
{
    grab();
    const std::vector<int> ahead = view();
    // From frame (100, 5) to (150, 45): 50 frame pixels right and 40 up,
    // the crosshair staying below the part of the view compared.
    x_move_pointer(s, left + 300, top + 3 * (239 - 5));
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, 3, 100, 6); })) << "the move was not seen";
    x_button(s, 1, true);
    // The look starts where a frame first finds the button down: the pointer
    // goes on a frame pixel at a time until the view turns.
    int nudged = 0;
    ASSERT_TRUE(x_wait_until(s, 3000, [&] {
        x_move_pointer(s, left + 300 + 3 * ++nudged, top + 3 * (239 - 5));
        return x_grab_window(s, &shot) && !(ahead == view());
    })) << "the held button did not turn the view";
    x_move_pointer(s, left + 450, top + 3 * (239 - 45));
    grab();
    EXPECT_FALSE(ahead == view()) << "the view did not turn";
    EXPECT_EQ(0, figures_mismatches(start, north)) << "looking is not turning";
    x_button(s, 1, false);
    x_move_pointer(s, left + 3 * 316, top + 3 * (239 - 2));
    grab();
    EXPECT_TRUE(ahead == view()) << "the view did not come back";
}

TEST_F(walk, space_shows_a_flag_cube_in_the_cell_in_front_and_takes_it_away)
{
    const int facing = first_open_facing();
    ASSERT_LT(facing, 4);
    turn_to(north, facing);
    grab();
    const std::vector<int> bare = view();
    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag set", 3000));
    int count, yellow;
    changed(bare, view(), &count, &yellow);
    EXPECT_GT(count, 2000) << "no cube in front";
    EXPECT_GT(yellow, count / 4) << "the cube is not the flag's texture";
    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag taken away", 3000));
    EXPECT_TRUE(bare == view());
}

TEST_F(walk, f11_then_f12_keep_a_flag_through_a_map_file)
{
    const int facing = first_open_facing();
    ASSERT_LT(facing, 4);
    const frame_cell ahead = {start.x + facing_offset[facing][0], start.y + facing_offset[facing][1], start.level};
    turn_to(north, facing);
    grab();
    const std::vector<int> bare = view();

    tap(XK_3);
    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag set", 3000));
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 3 saved", transfer_timeout_ms)) << x_program_stderr(s);
    const std::string file = run_dir + "/map/3.map";
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(15999998, st.st_size);
    FILE *f = std::fopen(file.c_str(), "rb");
    ASSERT_TRUE(f);
    std::fseek(f, 7999999L + cell_index(ahead.x, ahead.y, ahead.level), SEEK_SET);
    EXPECT_EQ(1, std::fgetc(f)) << "the flag in the file";
    std::fclose(f);

    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag taken away", 3000));
    ASSERT_TRUE(bare == view());
    // Taking the flag away is a change no save holds: F12 asks first.
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("Unsaved changes: F12 again loads map 3", 3000));
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("Map 3 loaded", transfer_timeout_ms)) << x_program_stderr(s);
    int count, yellow;
    changed(bare, view(), &count, &yellow);
    EXPECT_GT(count, 2000) << "the flag did not come back";
    EXPECT_GT(yellow, count / 4);
    EXPECT_EQ(0, figures_mismatches(start, facing)) << "the walker stays in an open cell";
}

// Left then Up within a millisecond, in one frame: the turn comes first,
// as it does with a pause between them. Then back, and the same with a
// pause, to the same picture.
TEST_F(walk, keys_in_one_burst_act_in_the_order_they_were_pressed)
{
    const frame_cell north_cell = {start.x, start.y - 1, start.level};
    const frame_cell west_cell = {start.x - 1, start.y, start.level};
    const bool steps = open(west_cell.x, west_cell.y, west_cell.level);
    ASSERT_TRUE(steps || open(north_cell.x, north_cell.y, north_cell.level))
        << "the step first and the turn first end alike here";
    const frame_cell end = steps ? west_cell : start;

    grab();
    for (unsigned long key : {XK_Left, XK_Up}) {
        x_key(s, key, true);
        x_key(s, key, false);
    }
    grab();
    EXPECT_EQ(0, figures_mismatches(end, west)) << "burst: want " << figures_line(end, west);
    const std::vector<int> burst = view();

    if (steps)
        tap(XK_Down);
    tap(XK_Right);
    grab();
    ASSERT_EQ(0, figures_mismatches(start, north)) << "back at the start";
    tap(XK_Left);
    tap(XK_Up);
    grab();
    EXPECT_EQ(0, figures_mismatches(end, west)) << "with a pause";
    EXPECT_TRUE(burst == view()) << "the burst and the keys with a pause end in different pictures";
}

// A, then D: one cell aside and back, facing the same way all along; a
// strafe into rock is blocked with its message, and the next move that
// goes clears it.
TEST_F(walk, a_strafe_there_and_back_returns_the_same_picture)
{
    // A facing with open to its left, rock to its right if one has it.
    int facing = -1;
    for (int f = 0; f < 4; ++f) {
        const int *l = facing_offset[(f + 3) % 4], *r = facing_offset[(f + 1) % 4];
        if (!open(start.x + l[0], start.y + l[1], start.level))
            continue;
        if (facing < 0 || !open(start.x + r[0], start.y + r[1], start.level))
            facing = f;
    }
    ASSERT_GE(facing, 0) << "no open cell beside the start";
    const int *l = facing_offset[(facing + 3) % 4], *r = facing_offset[(facing + 1) % 4];
    const frame_cell aside = {start.x + l[0], start.y + l[1], start.level};
    turn_to(north, facing);
    grab();
    const std::vector<int> first = view();

    const bool right_is_rock = !open(start.x + r[0], start.y + r[1], start.level);
    if (right_is_rock) {
        tap(XK_d);
        ASSERT_TRUE(wait_for_message("Blocked: rock to the right", 3000));
        EXPECT_EQ(0, figures_mismatches(start, facing)) << "strafed into rock";
    }
    tap(XK_a);
    grab();
    EXPECT_EQ(0, figures_mismatches(aside, facing)) << figures_line(aside, facing);
    EXPECT_FALSE(first == view()) << "a strafe shows the same";
    if (right_is_rock) {
        EXPECT_NE(0, message_mismatches("Blocked: rock to the right")) << "the message outlived a strafe";
    }
    tap(XK_d);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, facing)) << "back";
    EXPECT_TRUE(first == view()) << "there and back shows another picture";
}

// A tap is one cell; W held walks on, a cell a step, and stops when let go.
TEST_F(walk, a_held_w_keeps_stepping_and_a_tap_steps_once)
{
    int facing = 0, run = 0;
    for (int f = 0; f < 4; ++f) {
        int n = 0;
        while (n < 12 && open(start.x + (n + 1) * facing_offset[f][0], start.y + (n + 1) * facing_offset[f][1],
                              start.level))
            ++n;
        if (n > run) {
            facing = f;
            run = n;
        }
    }
    ASSERT_GE(run, 4) << "no long way from the start cell";
    auto cell = [&](int n) {
        return frame_cell{start.x + n * facing_offset[facing][0], start.y + n * facing_offset[facing][1],
                          start.level};
    };
    auto cells_walked = [&]() {
        for (int n = 0; n <= run; ++n)
            if (figures_mismatches(cell(n), facing) == 0)
                return n;
        return -1;
    };
    turn_to(north, facing);
    tap(XK_w);
    grab();
    EXPECT_EQ(1, cells_walked()) << "a tap";

    x_key(s, XK_w, true);
    const bool walked_on = x_wait_until(s, 5000, [&]() {
        x_grab_window(s, &shot);
        return cells_walked() >= 3;
    });
    x_key(s, XK_w, false);
    ASSERT_TRUE(walked_on) << "held, it walked " << cells_walked() - 1 << " cells";
    grab();
    const int stopped = cells_walked();
    EXPECT_GE(stopped, 3);
    grab_after(600);
    EXPECT_EQ(stopped, cells_walked()) << "it walked on after the key was let go";
}

// Delete opens the rock ahead and Insert fills it again: the picture comes
// back. Dug again and saved, the file holds the carved map but for that one
// cell. Keys pressed during the save are dropped.
TEST_F(walk_on_a_slow_disk, dig_then_save_differs_from_the_carved_map_in_one_byte)
{
    // The nearest rock along a way from the start, and up to it.
    int facing = -1, run = 0;
    for (int f = 0; f < 4; ++f) {
        int n = 0;
        while (n < 12 && open(start.x + (n + 1) * facing_offset[f][0], start.y + (n + 1) * facing_offset[f][1],
                              start.level))
            ++n;
        if (n < 12 && (facing < 0 || n < run)) {
            facing = f;
            run = n;
        }
    }
    ASSERT_GE(facing, 0) << "no way from the start cell ends in rock";
    const frame_cell here = {start.x + run * facing_offset[facing][0], start.y + run * facing_offset[facing][1],
                             start.level};
    const frame_cell ahead = {here.x + facing_offset[facing][0], here.y + facing_offset[facing][1], here.level};
    turn_to(north, facing);
    for (int i = 0; i < run; ++i)
        tap(XK_w);
    grab();
    ASSERT_EQ(0, figures_mismatches(here, facing)) << figures_line(here, facing);
    const std::vector<int> bare = view();

    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Dug out the rock ahead", 3000));
    EXPECT_FALSE(bare == view()) << "the dug cell does not show";
    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Nothing to dig: open ahead", 3000));
    tap(XK_Insert);
    ASSERT_TRUE(wait_for_message("Filled the cell ahead", 3000));
    EXPECT_TRUE(bare == view()) << "filled, the picture is not the first one";
    tap(XK_Insert);
    ASSERT_TRUE(wait_for_message("Nothing to fill: rock ahead", 3000));

    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Dug out the rock ahead", 3000));
    tap(XK_F11);
    ASSERT_TRUE(wait_for_stage_screen()) << "no stage screen";
    tap(XK_Right);
    tap(XK_Up);
    ASSERT_TRUE(wait_for_message("Map 0 saved", transfer_timeout_ms)) << x_program_stderr(s);
    grab();
    EXPECT_EQ(0, figures_mismatches(here, facing)) << "keys pressed during the save acted";

    FILE *f = std::fopen((run_dir + "/map/0.map").c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<unsigned char> file(16000000);
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    ASSERT_EQ(15999998u, file.size());
    const size_t section = file.size() / 2;
    std::vector<size_t> differ;
    for (size_t i = 0; i < file.size(); ++i) {
        const unsigned char carved = i < section ? dungeon_map[i] : 0;  // no flags
        if (file[i] != carved)
            differ.push_back(i);
    }
    ASSERT_EQ(1u, differ.size()) << "bytes that differ from the carved map";
    EXPECT_EQ(static_cast<size_t>(cell_index(ahead.x, ahead.y, ahead.level)), differ[0]);
    EXPECT_EQ(0, file[differ[0]]);
}

// While the full map is shown the walker stays; closed, it moves again.
TEST_F(walk, movement_keys_wait_while_the_full_map_is_shown)
{
    const frame_cell ahead = {start.x, start.y - 1, start.level};
    const bool can_step = open(ahead.x, ahead.y, ahead.level);
    tap(XK_Tab);
    tap(XK_Up);
    tap(XK_Right);
    tap(XK_Tab);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, north)) << "moved with the map shown";
    tap(XK_Up);
    grab();
    EXPECT_EQ(0, figures_mismatches(can_step ? ahead : start, north)) << "the map closed, Up";
}

TEST_F(walk, a_load_of_a_missing_number_changes_nothing)
{
    tap(XK_Right);
    grab();
    const std::vector<int> before = view();
    tap(XK_7);
    ASSERT_TRUE(wait_for_message("Map 7: F11 saves, F12 loads", 3000));
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("No such map file, nothing loaded", 10000));
    EXPECT_EQ(0, figures_mismatches(start, east));
    EXPECT_TRUE(before == view());
    EXPECT_FALSE(std::filesystem::exists(run_dir + "/map/7.map"));
}

// A load from a slow disk: a turn pressed meanwhile is dropped, a zoom key
// still acts when it is over.
TEST_F(walk_on_a_slow_disk, during_a_transfer_moves_are_dropped_and_zoom_keys_act_after_it)
{
    copy_in_map(run_dir + "/map/8.map");
    tap(XK_8);
    ASSERT_TRUE(wait_for_message("Map 8: F11 saves, F12 loads", 3000));
    x_tap_key(s, XK_F12, 100);
    ASSERT_TRUE(wait_for_stage_screen()) << "no stage screen";
    x_tap_key(s, XK_Right, 100);
    x_tap_key(s, XK_F1, 100);
    ASSERT_TRUE(x_wait_for_window(s, transfer_timeout_ms, 320, 240)) << "the zoom key was dropped";
    int x, y, w, h;
    ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
    x_move_pointer(s, x + w - 2, y + h - 2);
    tap(XK_F3);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 960, 720));
    ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h));
    x_move_pointer(s, left + 3 * 316, top + 3 * (239 - 2));
    ASSERT_TRUE(wait_for_message("No explored cells kept", 5000)) << "the map loaded, without explored cells";
    EXPECT_EQ(0, figures_mismatches(start, north)) << "a turn pressed during the load acted";
}

TEST_F(walk, zoom_keys_reopen_it_and_escape_ends_with_0)
{
    const struct {
        unsigned long key;
        int width, height;
    } zooms[] = {{XK_F1, 320, 240}, {XK_F4, 1280, 960}};
    for (const auto &z : zooms) {
        tap(z.key);
        ASSERT_TRUE(x_wait_for_window(s, 5000, z.width, z.height)) << z.width;
        int x, y, w, h;
        ASSERT_TRUE(x_window_geometry(s, &x, &y, &w, &h));
        x_move_pointer(s, x + w - 2, y + h - 2);
    }
    tap(XK_Escape);
    ASSERT_TRUE(x_wait_exit(s, 3000));
    EXPECT_EQ(0, s.exit_status);
    EXPECT_EQ("", x_program_stderr(s));
}

TEST_F(walk, a_close_request_ends_with_0)
{
    x_request_close(s);
    ASSERT_TRUE(x_wait_exit(s, 5000));
    EXPECT_EQ(0, s.exit_status);
}

// Tab puts the full map in place of the view: the explored cells of the
// level four pixels each, the walker's arrow in it. Tab brings the view
// back, and so does Escape, which then does not quit; a second Escape does.
TEST_F(walk, tab_shows_the_full_map_and_tab_or_escape_closes_it)
{
    grab();
    const std::vector<int> walking = view();
    explore_the_start();
    for (const unsigned long close : {XK_Tab, XK_Escape}) {
        tap(XK_Tab);
        grab();
        EXPECT_TRUE(full_map_arrow_points(start.x, start.y, north)) << "the walker's arrow on the map";
        EXPECT_EQ(0, full_map_mismatches(start.level)) << "map cells in the wrong shade";
        EXPECT_EQ(0, line_mismatches("LEVEL " + std::to_string(start.level), draw_text_c, 4, full_map_title_y, -1,
                                     12, full_map_title_colour))
            << "the map's title";
        EXPECT_FALSE(walking == view());

        tap(close);
        grab();
        EXPECT_TRUE(x_running(s)) << "Escape on the map quit";
        EXPECT_TRUE(walking == view()) << "the view is back";
    }
    tap(XK_Escape);
    ASSERT_TRUE(x_wait_exit(s, 3000));
    EXPECT_EQ(0, s.exit_status);
}

// Page Up and Page Down on the map show the levels above and below, as
// explored there, with the walker's column and row outlined and no arrow;
// the walker stays. Tab closes the map, and opens it again on the walker's
// level.
TEST_F(walk, page_up_and_down_on_the_map_show_the_levels_above_and_below)
{
    explore_the_start();
    tap(XK_Tab);
    grab();
    const struct {
        unsigned long key;
        int level;
    } steps[] = {{XK_Prior, start.level + 1}, {XK_Next, start.level}, {XK_Next, start.level - 1}};
    for (const auto &step : steps) {
        tap(step.key);
        grab();
        const std::string title = step.level == start.level
                                      ? "LEVEL " + std::to_string(step.level)
                                      : "LEVEL " + std::to_string(step.level) + " (YOU: " +
                                            std::to_string(start.level) + ")";
        EXPECT_EQ(0, line_mismatches(title, draw_text_c, 4, full_map_title_y, -1, 12, full_map_title_colour)) << title;
        EXPECT_EQ(0, full_map_mismatches(step.level)) << title << ": map cells in the wrong shade";
        if (step.level == start.level) {
            EXPECT_TRUE(full_map_arrow_points(start.x, start.y, north)) << title;
        } else {
            EXPECT_FALSE(full_map_arrow_points(start.x, start.y, north)) << title << ": the arrow on another level";
            int outline = 0;
            for (int k = 0; k < map_cell_px; ++k)
                outline += (full_map_at(start.x, start.y, k, 0) == rgb(map_walker)) +
                           (full_map_at(start.x, start.y, k, map_cell_px - 1) == rgb(map_walker));
            EXPECT_EQ(2 * map_cell_px, outline) << title << ": the walker's column and row";
        }
        EXPECT_EQ(0, figures_mismatches(start, north)) << title << ": the walker moved";
    }
    tap(XK_Tab);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, north)) << "the walker moved";
    tap(XK_Tab);
    grab();
    EXPECT_EQ(0, line_mismatches("LEVEL " + std::to_string(start.level), draw_text_c, 4, full_map_title_y, -1, 12,
                                 full_map_title_colour))
        << "opened again on another level than the walker's";
}

// The compass needle points the way the walker faces, and the lines below
// the minimap say whether Page Up and Page Down lead to an open cell.
TEST_F(walk, the_compass_follows_the_facing_and_the_cues_tell_up_and_down)
{
    grab();
    for (int facing = north; facing <= west; ++facing) {
        const int tip_x = compass_centre_x + facing_offset[facing][0] * compass_needle,
                  tip_y = compass_centre_y - facing_offset[facing][1] * compass_needle;
        EXPECT_EQ(rgb(compass_needle_colour), at(tip_x, tip_y)) << facing_name[facing];
        const int away = (facing + 2) % 4;
        EXPECT_NE(rgb(compass_needle_colour), at(compass_centre_x + facing_offset[away][0] * compass_needle,
                                                 compass_centre_y - facing_offset[away][1] * compass_needle))
            << facing_name[facing];
        tap(XK_Right);
        grab();
    }
    const struct {
        const char *name;
        int dl, y;
    } cues[] = {{"UP", 1, level_cue_y[0]}, {"DOWN", -1, level_cue_y[1]}};
    for (const auto &c : cues) {
        const bool is_open = cell_is_open(start.x, start.y, start.level + c.dl);
        const std::string line = std::string(c.name) + (is_open ? " OPEN" : " ROCK");
        EXPECT_EQ(0, line_mismatches(line, draw_text_a, level_cue_x, c.y, 1, 7,
                                     is_open ? level_cue_open : level_cue_rock))
            << line;
    }
}

// Standing on a flagged cell shows the passage, not the inside of the
// flag's cube; and on the minimap the cell ahead shows the flag beside the
// walker's arrow.
TEST_F(walk, a_flag_ahead_shows_on_the_minimap_and_standing_on_it_hides_nothing)
{
    const int facing = first_open_facing();
    ASSERT_LT(facing, 4);
    turn_to(north, facing);
    const int ax = facing_offset[facing][0], ay = facing_offset[facing][1];
    grab();
    EXPECT_EQ(rgb(map_open), minimap_at(ax, ay, fill_column, fill_row));
    EXPECT_TRUE(minimap_arrow_points(facing)) << facing_name[facing];
    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag set", 3000));
    EXPECT_EQ(rgb(map_flag), minimap_at(ax, ay, fill_column, fill_row)) << "the flag ahead";
    tap(XK_Up);
    grab();
    const frame_cell ahead = {start.x + facing_offset[facing][0], start.y + facing_offset[facing][1], start.level};
    EXPECT_EQ(0, figures_mismatches(ahead, facing));
    const std::vector<int> v = view();
    int yellow = 0;
    for (int p : v)
        yellow += flag_yellow(p);
    EXPECT_LT(yellow, static_cast<int>(v.size()) / 40) << "the flag's cube fills the view";
    EXPECT_TRUE(minimap_arrow_points(facing)) << "the walker on the flag";
}

// Whatever texture F5-F9 give the walls, the flag cube shows its own
// yellow, which the walls do not have; after a zoom switch too, whose new
// GL context needs the flag's texture again.
TEST_F(walk, the_flag_cube_stands_out_from_every_wall_texture)
{
    const int facing = first_open_facing();
    ASSERT_LT(facing, 4);
    turn_to(north, facing);
    auto check = [&](const std::string &name) {
        grab();
        const std::vector<int> bare = view();
        int walls_yellow = 0;
        for (int p : bare)
            walls_yellow += flag_yellow(p);
        EXPECT_LT(walls_yellow, 50) << name << ": the walls have the flag's yellow";
        tap(XK_space);
        ASSERT_TRUE(wait_for_message("Flag set", 3000)) << name;
        int count, yellow;
        changed(bare, view(), &count, &yellow);
        EXPECT_GT(count, 2000) << name << ": no cube in front";
        EXPECT_GT(yellow, count / 4) << name << ": the cube is not the flag's own";
        tap(XK_space);
        ASSERT_TRUE(wait_for_message("Flag taken away", 3000)) << name;
    };
    const unsigned long textures[] = {XK_F5, XK_F6, XK_F7, XK_F8, XK_F9};
    for (int k = 0; k < 5; ++k) {
        tap(textures[k]);
        check("F" + std::to_string(5 + k));
    }
    tap(XK_F2);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 640, 480));
    tap(XK_F3);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 960, 720));
    int w, h;
    ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h));
    x_move_pointer(s, left + 3 * 316, top + 3 * (239 - 2));
    check("F9 after a zoom switch");
}

// The map line lights the digits of the slots that hold a map file: those
// there at the start, one a save adds, one copied in by hand once it is
// loaded, and one taken away by hand goes dim once its load is refused. On
// a slow disk the save's screen shows its bar growing stage by stage.
TEST_F(walk, the_map_line_lights_the_slots_that_hold_a_map)
{
    x_end(s);
    for (int n : {2, 7}) {
        std::FILE *f = std::fopen((run_dir + "/map/" + std::to_string(n) + ".map").c_str(), "wb");
        ASSERT_TRUE(f) << n;
        std::fclose(f);
    }
    ASSERT_TRUE(x_connect(s));
    s.environment = slow_disk(150);
    ASSERT_TRUE(x_start_program(s, nullptr, run_dir.c_str()));
    ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << x_program_stderr(s);
    x_move_pointer(s, left + 3 * 316, top + 3 * (239 - 2));
    grab();

    int digit_left[11];
    slot_digits("MAP - ", digit_left);
    auto lit = [&](int n) {
        int saved = 0, empty = 0;
        for (int y = hud_counts_y - 1; y <= hud_counts_y + 7; ++y)
            for (int x = digit_left[n]; x < digit_left[n + 1]; ++x) {
                saved += at(x, y) == rgb(hud_slot_saved);
                empty += at(x, y) == rgb(hud_slot_empty);
            }
        return saved > 0 && empty == 0 ? 1 : saved == 0 && empty > 0 ? 0 : -1;
    };
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(n == 2 || n == 7 ? 1 : 0, lit(n)) << "slot " << n;
    tap(XK_4);
    x_tap_key(s, XK_F11, 100);

    // The bar's middle row, read until the stage screen has gone: the done
    // part's length each time, -1 while no stage screen is up.
    const int bar_width = progress_bar_right - progress_bar_left + 1;
    auto bar_done = [&] {
        x_picture row;
        const int mid = (progress_bar_bottom + progress_bar_top) / 2;
        if (!x_grab_area(s, 3 * (progress_bar_left - 1), 3 * (239 - mid) + 1, 3 * (bar_width + 2), 1, &row))
            return -1;
        auto colour_at = [&](int fx) {
            unsigned char p[3] = {0, 0, 0};
            x_pixel(row, 3 * (fx - progress_bar_left + 1) + 1, 0, p);
            return rgb(p);
        };
        if (colour_at(progress_bar_left - 1) != rgb(progress_bar_edge))
            return -1;
        int done = 0;
        for (int x = progress_bar_left; x <= progress_bar_right; ++x)
            done += colour_at(x) == rgb(progress_bar_done);
        return done;
    };
    std::vector<int> lengths;
    ASSERT_TRUE(x_wait_until(s, 10000, [&] { return bar_done() >= 0; })) << "no stage screen";
    ASSERT_TRUE(x_wait_until(s, transfer_timeout_ms, [&] {
        const int done = bar_done();
        if (done >= 0 && (lengths.empty() || lengths.back() != done))
            lengths.push_back(done);
        return done < 0;
    })) << "the stage screen stayed";
    auto whole_stages = [&](int done) {
        for (int k = 1; k <= map_transfer_stages; ++k)
            if (done == bar_width * k / map_transfer_stages)
                return true;
        return false;
    };
    ASSERT_GE(lengths.size(), 5u) << "the bar did not grow stage by stage";
    for (size_t i = 0; i < lengths.size(); ++i) {
        EXPECT_TRUE(whole_stages(lengths[i])) << "not a whole number of stages: " << lengths[i];
        if (i > 0) {
            EXPECT_GT(lengths[i], lengths[i - 1]) << "the bar went back";
        }
    }
    ASSERT_TRUE(wait_for_message("Map 4 saved", transfer_timeout_ms)) << x_program_stderr(s);
    slot_digits("MAP 4 ", digit_left);
    EXPECT_EQ(1, lit(4)) << "slot 4 after the save";
    EXPECT_EQ(0, lit(5));

    copy_in_map(run_dir + "/map/8.map");
    std::filesystem::remove(run_dir + "/map/2.map");
    const struct {
        unsigned long digit;
        const char *message;
        int slot, lit;
    } loads[] = {{XK_8, "No explored cells kept", 8, 1}, {XK_2, "No such map file, nothing loaded", 2, 0}};
    for (const auto &l : loads) {
        tap(l.digit);
        tap(XK_F12);
        ASSERT_TRUE(wait_for_message(l.message, transfer_timeout_ms)) << l.slot << ": " << x_program_stderr(s);
        EXPECT_EQ(l.lit, lit(l.slot)) << "slot " << l.slot << " after its load";
    }
}

// The map line begins with the slot in play, "-" before any save or load,
// and underlines the digit chosen, which may be another.
TEST_F(walk, the_map_line_names_the_slot_in_play_and_marks_the_chosen_one)
{
    auto line_is = [&](const std::string &prefix, int chosen) {
        int digit_left[11];
        slot_digits(prefix, digit_left);
        std::string wrong;
        if (line_mismatches(prefix, draw_text_b_upright, hud_counts_x, hud_counts_y, 7, 1, hud_counts_colour) != 0)
            wrong += " the line does not begin \"" + prefix + "\"";
        for (int n = 0; n <= 9; ++n) {
            int marked = 0;
            for (int x = digit_left[n]; x < digit_left[n + 1]; ++x)
                marked += at(x, hud_slot_mark_y) == rgb(hud_slot_chosen);
            if ((n == chosen) != (marked == digit_left[n + 1] - digit_left[n]))
                wrong += " digit " + std::to_string(n) + (n == chosen ? " not" : "") + " underlined";
        }
        return wrong;
    };
    grab();
    EXPECT_EQ("", line_is("MAP - ", 0)) << "at the start";
    tap(XK_3);
    grab();
    EXPECT_EQ("", line_is("MAP - ", 3)) << "3 chosen";
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 3 saved", transfer_timeout_ms)) << x_program_stderr(s);
    EXPECT_EQ("", line_is("MAP 3 ", 3)) << "after the save";
    tap(XK_5);
    grab();
    EXPECT_EQ("", line_is("MAP 3 ", 5)) << "5 chosen";
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("No such map file, nothing loaded", 10000));
    EXPECT_EQ("", line_is("MAP 3 ", 5)) << "after a failed load";
}

// The layout switched from us to fr while the walk runs: Q and Z trade
// places with A and W, and the keys act as fr labels them.
TEST_F(walk, after_a_switch_to_fr_the_keys_act_as_fr_labels_them)
{
    grab();
    const unsigned int us_w_code = XKeysymToKeycode(s.display, XK_w);
    ASSERT_TRUE(x_change_keymap(s, {"setxkbmap", "fr"}));
    // The key where us has W is fr's Z, which binds nothing: no step, and
    // no word of rock ahead either.
    x_key_code(s, us_w_code, true);
    x_pause(s, 150);
    x_key_code(s, us_w_code, false);
    EXPECT_FALSE(wait_for_message("Blocked: rock ahead", 500)) << "fr's Z taken for W";
    // fr's Q, where us has A, turns left.
    tap(XK_q);
    grab();
    const bool restored = x_run_keymap_tool(s.display_name, {"setxkbmap", "us"});
    EXPECT_EQ(0, figures_mismatches(start, west)) << "fr's Z moved the walker or fr's Q did not turn it";
    EXPECT_TRUE(restored);
}

}  // namespace
