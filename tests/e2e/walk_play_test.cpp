// uda_walk as a player keeps it, driven by real keys: a save that brings
// back where the walker stood, a question before unsaved changes are lost,
// undo and redo of digs, fills and flags, digging up and down, notes, held
// keys that go on through whatever comes between, and the crosshair that
// follows the pointer while the view is dragged.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/walk_fixture.h"

namespace {

namespace fs = std::filesystem;

class walk_play : public walk_fixture {
  protected:
    frame_cell step(const frame_cell &c, int facing, int k = 1) const
    {
        return {c.x + k * facing_offset[facing][0], c.y + k * facing_offset[facing][1], c.level};
    }
    bool open_cell(const frame_cell &c) const
    {
        return c.x >= 0 && c.x < 200 && c.y >= 0 && c.y < 200 && c.level >= 0 && c.level < 200 &&
               open(c.x, c.y, c.level);
    }
    // Walks from the start to the nearest rock along a facing that may be
    // dug (not the outer wall), and faces it; false when there is none.
    bool walk_to_rock(frame_cell *at, int *facing)
    {
        for (int k = 1; k <= 4; ++k)
            for (int f = 0; f < 4; ++f) {
                bool way = true;
                for (int j = 1; j < k; ++j)
                    way = way && open_cell(step(start, f, j));
                const frame_cell rock = step(start, f, k);
                if (!way || open_cell(rock) || rock.x <= 0 || rock.x >= 199 || rock.y <= 0 || rock.y >= 199)
                    continue;
                turn_to(north, f);
                for (int j = 1; j < k; ++j) {
                    tap(XK_w);
                    grab();
                }
                *at = step(start, f, k - 1);
                *facing = f;
                return figures_mismatches(*at, f) == 0;
            }
        return false;
    }
    std::string map_bytes(int slot) const
    {
        std::ifstream in(run_dir + "/map/" + std::to_string(slot) + ".map", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void choose(int slot)
    {
        tap(XK_0 + slot);
        ASSERT_TRUE(wait_for_message("Map " + std::to_string(slot) + ": F11 saves, F12 loads", 3000));
    }
    void save(int slot)
    {
        tap(XK_F11);
        ASSERT_TRUE(wait_for_message("Map " + std::to_string(slot) + " saved", transfer_timeout_ms))
            << x_program_stderr(s);
    }
    // Views that differ in no more pixels than a flag cube spinning in the
    // next cell covers (an eighth of the view); a dig or a fill there
    // changes most of it.
    static bool alike(const std::vector<int> &a, const std::vector<int> &b)
    {
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differ += a[i] != b[i];
        return differ * 8 < a.size();
    }
    // The minimap, which shows the cells, flags and explored cells around
    // the walker exactly, and holds still.
    std::vector<int> minimap() const
    {
        std::vector<int> out;
        for (int y = minimap_bottom; y <= minimap_top; ++y)
            for (int x = minimap_left; x <= minimap_right; ++x)
                out.push_back(at(x, y));
        return out;
    }
    // The button held at frame row from_fy and the pointer moved up (or
    // down) by frame pixels: the look turns up (or down) by half as many
    // degrees. The look starts where a frame first finds the button down,
    // so the pointer goes a pixel at a time until the view turns.
    void look_by(int from_fy, int frame_pixels)
    {
        x_move_pointer(s, left + 300, top + 720 - 3 * from_fy);
        ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, 3, 100, from_fy); }));
        grab();
        const std::vector<int> before = view();
        x_button(s, 1, true);
        const int sign = frame_pixels > 0 ? 1 : -1;
        int k = 0;
        ASSERT_TRUE(x_wait_until(s, 3000, [&] {
            k += sign;
            x_move_pointer(s, left + 300, top + 720 - 3 * (from_fy + k));
            return x_grab_window(s, &shot) && !(before == view());
        })) << "the held button did not turn the view";
        while (k != frame_pixels) {
            k += sign;
            x_move_pointer(s, left + 300, top + 720 - 3 * (from_fy + k));
        }
        grab();
    }
    // On the full map, N opens the editor on the note the walker's cell
    // has; Escape closes it again.
    void expect_note(const std::string &note)
    {
        tap(XK_n);
        grab();
        const unsigned char white[3] = {255, 255, 255};
        EXPECT_EQ(0, line_mismatches(note + "_", draw_text_c, 0, view_bottom + 33, -1, 12, white));
        tap(XK_Escape);
        ASSERT_TRUE(wait_for_message("Note dropped", 3000));
    }
    // Where the walker stands, found among the cells of a line from a cell.
    int steps_along(const frame_cell &from, int facing, int most) const
    {
        for (int k = 0; k <= most; ++k)
            if (figures_mismatches(step(from, facing, k), facing) == 0)
                return k;
        return -1;
    }
};

// Saved, quit and started again, a load puts the walker back where it
// stood, facing the same way.
TEST_F(walk_play, a_save_then_a_load_in_a_new_process_puts_the_walker_back_facing_the_same_way)
{
    // Somewhere other than the start: a step to an open cell, then a turn.
    int facing = -1;
    for (int f = 0; f < 4 && facing < 0; ++f)
        if (open_cell(step(start, f)))
            facing = f;
    ASSERT_GE(facing, 0) << "the start cell has no open neighbour on its level";
    turn_to(north, facing);
    tap(XK_w);
    const frame_cell there = step(start, facing);
    const int turned = (facing + 1) % 4;
    tap(XK_e);
    grab();
    ASSERT_EQ(0, figures_mismatches(there, turned));
    choose(1);
    save(1);
    tap(XK_Escape);
    ASSERT_TRUE(x_wait_exit(s, 5000)) << "nothing unsaved: Escape quits at once";
    EXPECT_EQ(s.exit_status, 0);

    start_again();
    grab();
    ASSERT_EQ(0, figures_mismatches(start, north)) << "a new process starts at the start";
    choose(1);
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("Map 1 loaded", transfer_timeout_ms)) << x_program_stderr(s);
    grab();
    EXPECT_EQ(0, figures_mismatches(there, turned)) << "back where the save was made, facing the same way";
}

// Escape, and a close request, with a dig no save holds: asked once; a
// second one quits with 0. Another key takes the question back.
TEST_F(walk_play, unsaved_changes_are_asked_about_before_they_are_lost)
{
    frame_cell at{};
    int facing = 0;
    ASSERT_TRUE(walk_to_rock(&at, &facing)) << "no rock near the start";
    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Dug out the rock ahead", 3000));
    const std::string question = "Unsaved changes: Escape again quits, F11 saves";
    tap(XK_Escape);
    ASSERT_TRUE(wait_for_message(question, 3000));
    EXPECT_TRUE(x_running(s));
    tap(XK_Right);  // another key: no more question
    grab();
    EXPECT_NE(0, message_mismatches(question));
    x_request_close(s);
    ASSERT_TRUE(wait_for_message(question, 3000)) << "a close request asks too";
    EXPECT_TRUE(x_running(s));
    tap(XK_Escape);
    ASSERT_TRUE(x_wait_exit(s, 5000)) << "the second one quits";
    EXPECT_EQ(s.exit_status, 0);
}

TEST_F(walk_play, a_dig_then_a_save_then_escape_quits_at_once)
{
    frame_cell at{};
    int facing = 0;
    ASSERT_TRUE(walk_to_rock(&at, &facing)) << "no rock near the start";
    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Dug out the rock ahead", 3000));
    choose(2);
    save(2);
    tap(XK_Escape);
    ASSERT_TRUE(x_wait_exit(s, 5000));
    EXPECT_EQ(s.exit_status, 0);
}

// A dig, a flag and a fill, each taken back and done again: at every step
// the view (seen from a cell back, so that a flag cube spinning there
// covers little of it), the minimap and the saved map are those of that
// step.
TEST_F(walk_play, undo_and_redo_give_back_the_picture_and_the_saved_map_of_each_step)
{
    frame_cell at{};
    int facing = 0;
    ASSERT_TRUE(walk_to_rock(&at, &facing)) << "no rock near the start";
    if (!open_cell(step(at, facing, -1)))
        GTEST_SKIP() << "no open cell behind the walker to look from";
    choose(5);
    std::vector<std::vector<int>> views, minimaps;
    std::vector<std::string> maps;
    auto look = [&](std::vector<int> *seen, std::vector<int> *mini) {
        tap(XK_s);
        grab(150);
        ASSERT_EQ(0, figures_mismatches(step(at, facing, -1), facing));
        *seen = view();
        *mini = minimap();
        tap(XK_w);
        grab(150);
    };
    auto keep_step = [&] {
        views.emplace_back();
        minimaps.emplace_back();
        look(&views.back(), &minimaps.back());
        save(5);
        maps.push_back(map_bytes(5));
    };
    auto same_as = [&](int k) {
        std::vector<int> seen, mini;
        look(&seen, &mini);
        EXPECT_TRUE(alike(views[k], seen)) << "the view of step " << k;
        EXPECT_EQ(minimaps[k], mini) << "the minimap of step " << k;
        save(5);
        EXPECT_EQ(map_bytes(5), maps[k]) << "the map of step " << k;
    };
    keep_step();
    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Dug out the rock ahead", 3000));
    keep_step();
    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag set", 3000));
    keep_step();
    tap(XK_Insert);
    ASSERT_TRUE(wait_for_message("Filled the cell ahead", 3000));
    keep_step();
    ASSERT_FALSE(alike(views[0], views[1])) << "the dig shows";
    ASSERT_NE(minimaps[1], minimaps[2]) << "the flag shows on the minimap";
    ASSERT_NE(maps[0], maps[1]);
    ASSERT_NE(maps[1], maps[2]);
    ASSERT_NE(maps[2], maps[3]);

    const char *const undone[3] = {"Undid the fill", "Undid the flag", "Undid the dig"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(undone[k]);
        if (k == 1) {
            tap(XK_BackSpace);
        } else {
            x_key(s, XK_Control_L, true);
            tap(XK_z);
            x_key(s, XK_Control_L, false);
        }
        ASSERT_TRUE(wait_for_message(undone[k], 3000));
        same_as(2 - k);
    }
    tap(XK_BackSpace);
    ASSERT_TRUE(wait_for_message("Nothing to undo", 3000));
    const char *const redone[3] = {"Redid the dig", "Redid the flag", "Redid the fill"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(redone[k]);
        x_key(s, XK_Control_L, true);
        tap(XK_y);
        x_key(s, XK_Control_L, false);
        ASSERT_TRUE(wait_for_message(redone[k], 3000));
        same_as(k + 1);
    }
}

// Looking up more than half-way, Delete digs the cell above, and Page Up
// then climbs into it; looking down, Insert fills the cell below.
TEST_F(walk_play, digging_and_filling_go_up_and_down_with_the_look)
{
    const frame_cell above{start.x, start.y, start.level + 1};
    if (open_cell(above))
        GTEST_SKIP() << "the start has an open cell above";
    look_by(6, +100);  // 50 degrees up
    tap(XK_Delete);
    ASSERT_TRUE(wait_for_message("Dug out the rock above", 3000));
    x_button(s, 1, false);
    tap(XK_Prior);
    grab();
    EXPECT_EQ(0, figures_mismatches(above, north)) << "up the shaft";
    look_by(120, -100);  // 50 degrees down
    tap(XK_Insert);
    EXPECT_TRUE(wait_for_message("Filled the cell below", 3000)) << "the start, below";
    x_button(s, 1, false);
}

// A note typed on the full map is there after a save, a quit and a load.
TEST_F(walk_play, a_note_typed_on_the_map_is_there_after_a_save_a_quit_and_a_load)
{
    tap(XK_Tab);
    tap(XK_n);
    for (unsigned long key : {XK_h, XK_i, XK_space, XK_t, XK_h, XK_e, XK_r, XK_e, XK_x, XK_BackSpace})
        tap(key);
    tap(XK_Return);
    ASSERT_TRUE(wait_for_message("Note kept", 3000));
    choose(3);
    save(3);
    tap(XK_Tab);
    tap(XK_Escape);
    ASSERT_TRUE(x_wait_exit(s, 5000));
    start_again();
    choose(3);
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("Map 3 loaded", transfer_timeout_ms)) << x_program_stderr(s);
    // The editor opens on the note the cell has.
    tap(XK_Tab);
    expect_note("hi there");
}

// N and the letters after it pressed with no pause, all within one frame:
// the letters are the note, and none of them acts as a key.
TEST_F(walk_play, letters_typed_in_the_frame_of_n_go_into_the_note)
{
    tap(XK_Tab);
    grab();
    for (unsigned long key : {XK_n, XK_a, XK_b, XK_c, XK_Return}) {
        x_key(s, key, true);
        x_key(s, key, false);
    }
    ASSERT_TRUE(wait_for_message("Note kept", 3000));
    expect_note("abc");
}

// F11 onto a slot that holds a map other than the one in play asks once;
// another key takes the question back, a second F11 saves. Onto the map in
// play it saves at once.
TEST_F(walk_play, a_save_over_another_map_is_asked_about)
{
    choose(3);
    save(3);
    choose(4);
    save(4);
    const std::string before = map_bytes(3);
    tap(XK_space);
    ASSERT_TRUE(wait_for_message("Flag set", 3000));
    choose(3);
    const std::string question = "Map 3 exists: F11 again overwrites it";
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message(question, 3000));
    tap(XK_Right);
    grab();
    EXPECT_NE(0, message_mismatches(question)) << "another key takes it back";
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message(question, 3000)) << "asked again, since it was taken back";
    EXPECT_EQ(before, map_bytes(3)) << "nothing written yet";
    save(3);
    EXPECT_NE(before, map_bytes(3));
    tap(XK_space);
    save(3);
}

// W held across a tap of D goes on walking, from wherever D put the walker,
// to the end of its way.
TEST_F(walk_play, w_held_across_a_d_tap_keeps_walking)
{
    int facing = -1, run = 0;
    for (int f = 0; f < 4; ++f) {
        int k = 0;
        while (k < 8 && open_cell(step(start, f, k + 1)))
            ++k;
        if (k > run) {
            run = k;
            facing = f;
        }
    }
    if (run < 4)
        GTEST_SKIP() << "no straight run of four open cells from the start";
    turn_to(north, facing);
    grab();
    const int right = (facing + 1) % 4;
    // The lane the walker is in, and how far along it: the start's, or the
    // one D strafed it into.
    auto where = [&](frame_cell *lane, int *k) {
        for (const frame_cell &l : {start, step(start, right)}) {
            *k = steps_along(l, facing, 8);
            if (*k >= 0) {
                *lane = l;
                return true;
            }
        }
        return false;
    };
    frame_cell lane{};
    int k = -1;
    x_key(s, XK_w, true);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_grab_window(s, &shot) && where(&lane, &k) && k >= 1; }));
    x_tap_key(s, XK_d, 60);
    ASSERT_TRUE(x_grab_window(s, &shot));
    ASSERT_TRUE(where(&lane, &k));
    int lane_run = 0;
    while (lane_run < 8 && open_cell(step(lane, facing, lane_run + 1)))
        ++lane_run;
    ASSERT_LT(k, lane_run) << "the way ended before D was let go";
    EXPECT_TRUE(x_wait_until(s, 3000, [&] {
        return x_grab_window(s, &shot) && steps_along(lane, facing, 8) == lane_run;
    })) << "W stopped after D";
    x_key(s, XK_w, false);
}

// E held turns and turns; the full map opened and closed, and a zoom
// switch there and back, come between, and it goes on turning after each.
TEST_F(walk_play, a_held_turn_goes_on_after_the_full_map_and_a_zoom_switch)
{
    auto facing_now = [&] {
        for (int f = 0; f < 4; ++f)
            if (figures_mismatches(start, f) == 0)
                return f;
        return -1;
    };
    // Turning on: the facing seen to change from one grab to a later one.
    auto turns_on = [&] {
        int first = -1;
        return x_wait_until(s, 3000, [&] {
            if (!x_grab_window(s, &shot))
                return false;
            const int f = facing_now();
            if (first < 0)
                first = f;
            return f >= 0 && f != first;
        });
    };
    x_key(s, XK_e, true);
    EXPECT_TRUE(turns_on()) << "E held does not turn on";
    x_tap_key(s, XK_Tab);
    x_tap_key(s, XK_Tab);
    EXPECT_TRUE(turns_on()) << "E stopped after the full map";
    x_tap_key(s, XK_F2);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 640, 480));
    x_tap_key(s, XK_F3);
    ASSERT_TRUE(x_wait_for_window(s, 5000, 960, 720));
    EXPECT_TRUE(turns_on()) << "E stopped after the zoom switch";
    x_key(s, XK_e, false);
}

// The crosshair is drawn where the pointer is while the view is dragged,
// even when the pointer only warps there.
TEST_F(walk_play, the_crosshair_follows_the_pointer_during_a_drag_look)
{
    x_move_pointer(s, left + 300, top + 720 - 3 * 6);
    ASSERT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, 3, 100, 6); }));
    x_button(s, 1, true);
    x_warp_pointer(s, left + 390, top + 720 - 3 * 6);
    EXPECT_TRUE(x_wait_until(s, 3000, [&] { return x_crosshair_shown(s, 3, 130, 6); }))
        << "the crosshair stayed where the button went down";
    x_button(s, 1, false);
}

}  // namespace
