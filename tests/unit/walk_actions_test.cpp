// Every action of the walk's table, driven as a player drives it: its
// default input through the window procedure's messages, then a pass of
// the walk's keys, without a display; and the questions asked before work
// is lost, and the letters typed with N.
#include <gtest/gtest.h>
#include <unistd.h>  // POSIX, for unsetenv: the zoom rows want a system with no display

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing.h"
#include "shell/input_state.h"
#include "shell/mixer.h"
#include "shell/pad.h"
#include "shell/render_window.h"
#include "support/file_folder.h"
#include "support/rock_maps.h"
#include "walk/actions.h"
#include "walk/automap.h"
#include "walk/clock.h"
#include "walk/cell_edits.h"
#include "walk/explored.h"
#include "walk/help_screen.h"
#include "walk/key_bindings.h"
#include "walk/keys_page.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/marks.h"
#include "walk/menu_screen.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/note_list.h"
#include "walk/questions.h"
#include "walk/seen_file.h"
#include "walk/settings.h"
#include "walk/walk_keys.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/state.h"
#include "world/voxel_map.h"

namespace {

// The walker at (50, 50, 50) facing north; open to the north, south,
// east, west, above and below, rock two cells north.
constexpr int home = 50;

void open_cell(int x, int y, int level) { dungeon_map[cell_index(x, y, level)] = 0; }
bool rock(int x, int y, int level) { return dungeon_map[cell_index(x, y, level)] != 0; }
bool quit_posted()
{
    MSG m;
    bool quit = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        quit = quit || m.message == WM_QUIT;
    return quit;
}

// The messages a key makes: its modifiers down, the key down and up, and
// its character where it types one.
void send(const walk_input &input, int character = -1)
{
    const bool alt = input.modifiers & press_alt;
    if (input.modifiers & press_ctrl)
        window_proc(nullptr, WM_KEYDOWN, VK_CONTROL, 0);
    if (input.modifiers & press_shift)
        window_proc(nullptr, WM_KEYDOWN, VK_SHIFT, 0);
    if (input.code == VK_LBUTTON || input.code == VK_RBUTTON || input.code == VK_MBUTTON) {
        const UINT down = input.code == VK_LBUTTON ? WM_LBUTTONDOWN : input.code == VK_RBUTTON ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
        window_proc(nullptr, down, 0, 0);
        window_proc(nullptr, down + 1, 0, 0);
    } else {
        // F10 and keys with Alt come as system keys, as on Windows.
        const bool system = alt || input.code == VK_F10;
        const LPARAM with_alt = alt ? 1L << 29 : 0;
        window_proc(nullptr, system ? WM_SYSKEYDOWN : WM_KEYDOWN, input.code, with_alt);
        if (character >= 0)
            window_proc(nullptr, WM_CHAR, static_cast<WPARAM>(character), with_alt);
        window_proc(nullptr, system ? WM_SYSKEYUP : WM_KEYUP, input.code, with_alt | 1L << 30 | 1L << 31);
    }
    if (input.modifiers & press_shift)
        window_proc(nullptr, WM_KEYUP, VK_SHIFT, 0);
    if (input.modifiers & press_ctrl)
        window_proc(nullptr, WM_KEYUP, VK_CONTROL, 0);
}

class walk_actions_test : public file_folder_test {
  protected:
    void SetUp() override
    {
        // Unit tests open no window: a zoom switch must find no display.
        unsetenv("DISPLAY");
        alt_keys_taken = true;
        file_folder_test::SetUp();
        std::filesystem::create_directory("map");
        make_rock_maps();
        keep_beside_maps(&seen_companion);
        pace_map_transfers(0, false);
        reset();
    }
    void TearDown() override
    {
        if (main_window)
            close_render_window();
        // The start values, for the tests that run after in this process.
        zoom_factor = 3;
        choose_texture(1);
        free_rock_maps();
        file_folder_test::TearDown();
    }
    static void reset()
    {
        std::memset(dungeon_map, 1, map_cells);
        std::memset(flag_map, 0, map_cells);
        for (int d = -1; d <= 1; ++d) {
            open_cell(home + d, home, home);
            open_cell(home, home + d, home);
            open_cell(home, home, home + d);
        }
        walker_x = walker_y = walker_level = home;
        walker_facing = north;
        settle_walker();
        close_full_map();
        help_shown = false;
        close_menu();
        close_note_list();
        drop_map_box();
        walk_shows_map = false;
        // A note being typed is dropped as Escape drops it.
        window_proc(nullptr, WM_CHAR, 27, 0);
        take_typed_note();
        forget_explored();
        forget_edits();
        forget_marks();
        default_bindings();
        take_question_back();
        clear_message();
        chosen_map = 0;
        loaded_map = -1;
        zoom_factor = 3;
        while (take_key_press() >= 0) {
        }
        while (take_typed_char() >= 0) {
        }
        memset(key_down, 0, sizeof key_down);
        quit_posted();
    }
    // The action's default input, pressed; then the walk's keys.
    static bool press(const char *action, int character = -1)
    {
        const int a = action_named(action);
        EXPECT_GE(a, 0) << action;
        send(walk_actions[a].defaults[0], character);
        if (!apply_walk_keys())
            return false;
        // The next pass, with nothing pressed: after a save or a load it
        // drops what was pressed while the disk worked, and the next press
        // comes after it, as a player's would.
        return apply_walk_keys();
    }
};

// One row an action: what is set up first, and what its press must leave.
struct action_case {
    const char *action;
    void (*before)();
    bool (*after)();
};

void nothing() {}
bool said(const char *start) { return std::strncmp(shown_message(clock_ms()), start, std::strlen(start)) == 0; }
void map_shown() { open_full_map(); }
void filled_ahead() { change_cell_pointed_at(false, 0); }
void filled_and_undone()
{
    change_cell_pointed_at(false, 0);
    undo_edit();
}

// Notes on the walker's level and the one above, listed on the map.
void two_notes_listed()
{
    open_full_map();
    set_note(home, home, home, "here");
    set_note(home, home, home + 1, "above");
    open_note_list();
}

const action_case action_cases[] = {
    {"forward", nothing, [] { return walker_y == home - 1; }},
    {"back", nothing, [] { return walker_y == home + 1; }},
    {"left", nothing, [] { return walker_x == home - 1 && walker_facing == north; }},
    {"right", nothing, [] { return walker_x == home + 1 && walker_facing == north; }},
    {"turn_left", nothing, [] { return walker_facing == west && walker_x == home; }},
    {"turn_right", nothing, [] { return walker_facing == east && walker_x == home; }},
    {"up", nothing, [] { return walker_level == home + 1; }},
    {"down", nothing, [] { return walker_level == home - 1; }},
    {"look", nothing, [] { return walker_x == home && walker_y == home && !full_map_shown; }},
    {"map", nothing, [] { return full_map_shown && full_map_level == home; }},
    {"flag", nothing, [] { return flag_map[cell_index(home, home - 1, home)] == 1; }},
    {"dig", [] { walker_y = home - 1; }, [] { return !rock(home, home - 2, home); }},
    {"fill", nothing, [] { return rock(home, home - 1, home); }},
    {"undo", filled_ahead, [] { return !edits_unsaved(); }},
    {"redo", filled_and_undone, [] { return edits_unsaved(); }},
    {"danger", nothing, [] { return cell_marks(home, home, home) == mark_danger; }},
    {"way", nothing, [] { return cell_marks(home, home, home) == mark_way; }},
    {"note", map_shown, [] { return note_editor_open(); }},
    {"save", nothing, [] { return std::filesystem::file_size("map/0.map") == 2u * map_cells - 2 && loaded_map == 0; }},
    {"load", [] { save_now(); dungeon_map[cell_index(home, home - 1, home)] = 1; },
     [] { return !rock(home, home - 1, home) && loaded_map == 0; }},
    {"slot_0", [] { chosen_map = 5; }, [] { return chosen_map == 0; }},
    {"slot_1", nothing, [] { return chosen_map == 1; }},
    {"slot_2", nothing, [] { return chosen_map == 2; }},
    {"slot_3", nothing, [] { return chosen_map == 3; }},
    {"slot_4", nothing, [] { return chosen_map == 4; }},
    {"slot_5", nothing, [] { return chosen_map == 5; }},
    {"slot_6", nothing, [] { return chosen_map == 6; }},
    {"slot_7", nothing, [] { return chosen_map == 7; }},
    {"slot_8", nothing, [] { return chosen_map == 8; }},
    {"slot_9", nothing, [] { return chosen_map == 9; }},
    // Without a display no screen has room for more than zoom 1, which
    // opens anywhere and is tried; the zoom asked for is what counts.
    {"zoom_1", nothing, [] { return zoom_factor == 1; }},
    {"zoom_2", nothing, [] { return said("Zoom 2 needs 640 x 480"); }},
    {"zoom_3", nothing, [] { return said("Zoom 3 needs 960 x 720"); }},
    {"zoom_4", nothing, [] { return said("Zoom 4 needs 1280 x 960"); }},
    {"zoom_in", nothing, [] { return said("Zoom 4 needs"); }},
    {"zoom_out", nothing, [] { return said("Zoom 2 needs"); }},
    {"fullscreen", nothing, [] { return !fullscreen_shown; }},  // no window to make fullscreen
    {"texture_1", nothing, [] { return texture_choice == 0; }},
    {"texture_2", nothing, [] { return texture_choice == 1; }},
    {"texture_3", nothing, [] { return texture_choice == 2; }},
    {"texture_4", nothing, [] { return texture_choice == 3; }},
    {"texture_5", [] { choose_texture(0); }, [] { return texture_choice == 4; }},
    {"help", nothing, [] { return help_shown; }},
    {"menu", nothing, [] { return menu_shown && menu_choice == 0; }},
    {"menu_up", open_menu, [] { return menu_choice == item_quit; }},  // round to the last
    {"menu_down", open_menu, [] { return menu_choice == 1; }},
    {"menu_less", [] { open_menu(); menu_move(1); chosen_map = 0; }, [] { return chosen_map == 9; }},
    {"menu_more", [] { open_menu(); menu_move(2); }, [] { return chosen_map == 1; }},
    {"menu_enter", open_menu, [] { return !menu_shown; }},  // Resume
    {"menu_click", open_menu, [] { return menu_shown; }},   // not on a line
    {"dig_line", [] { walker_y = home - 1; }, [] { return !rock(home, home - 2, home) && !rock(home, home - 3, home); }},
    {"fill_line", nothing, [] { return rock(home, home - 1, home) && !rock(home, home + 1, home); }},
    {"dig_box", [] { map_shown(); pick_map_box({home - 2, home - 2, home + 2, home + 2}, home); },
     [] { return !rock(home - 2, home - 2, home) && !rock(home + 2, home + 2, home); }},
    {"fill_box", [] { map_shown(); pick_map_box({home, home - 1, home + 1, home - 1}, home); },
     [] { return rock(home, home - 1, home) && !rock(home, home, home); }},
    {"map_zoom_in", [] { map_shown(); show_full_map_part({2, 0, 0}); }, [] { return full_map_view().cell_px == 4; }},
    {"map_zoom_out", map_shown, [] { return full_map_view().cell_px == 2; }},
    {"centre", [] { map_shown(); show_full_map_part({4, 0, 0}); },
     [] { return full_map_view().column == map_view_centred(4, home, home).column; }},
    {"walk_shown", map_shown, [] { return walk_shows_map; }},
    {"notes", map_shown, [] { return note_list_shown(); }},
    {"picture", map_shown, [] { return std::filesystem::exists("map/level" + std::to_string(home) + ".png"); }},
    {"list_up", [] { two_notes_listed(); choose_listed_note(1); }, [] { return chosen_note_row() == 0; }},
    {"list_down", two_notes_listed, [] { return chosen_note_row() == 1; }},
    {"list_show", [] { two_notes_listed(); choose_listed_note(1); },
     [] { return !note_list_shown() && full_map_level == home + 1; }},
    {"volume_down", [] { set_mix_volume(10); }, [] { return mix_volume() == 9 && said("Volume 9"); }},
    {"volume_up", [] { set_mix_volume(4); }, [] { return mix_volume() == 5 && said("Volume 5"); }},
    {"mute", [] { set_mix_muted(false); }, [] { return mix_muted() && said("Sound off: M turns it on"); }},
    {"quit", nothing, quit_posted},
    {"close", map_shown, [] { return !full_map_shown; }},
};

const action_case *case_of(const char *action)
{
    for (const action_case &row : action_cases)
        if (std::strcmp(row.action, action) == 0)
            return &row;
    return nullptr;
}

// What a virtual pad is set to for each of its controls to be down.
struct pad_control {
    int key;
    WORD buttons;
    BYTE left_trigger, right_trigger;
    SHORT left_x, left_y;
};
constexpr pad_control pad_controls[] = {
    {VK_GAMEPAD_A, XINPUT_GAMEPAD_A, 0, 0, 0, 0},
    {VK_GAMEPAD_B, XINPUT_GAMEPAD_B, 0, 0, 0, 0},
    {VK_GAMEPAD_X, XINPUT_GAMEPAD_X, 0, 0, 0, 0},
    {VK_GAMEPAD_Y, XINPUT_GAMEPAD_Y, 0, 0, 0, 0},
    {VK_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER, 0, 0, 0, 0},
    {VK_GAMEPAD_RIGHT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, 0, 0, 0, 0},
    {VK_GAMEPAD_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP, 0, 0, 0, 0},
    {VK_GAMEPAD_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN, 0, 0, 0, 0},
    {VK_GAMEPAD_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT, 0, 0, 0, 0},
    {VK_GAMEPAD_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT, 0, 0, 0, 0},
    {VK_GAMEPAD_VIEW, XINPUT_GAMEPAD_BACK, 0, 0, 0, 0},
    {VK_GAMEPAD_MENU, XINPUT_GAMEPAD_START, 0, 0, 0, 0},
    {VK_GAMEPAD_LEFT_TRIGGER, 0, 255, 0, 0, 0},
    {VK_GAMEPAD_RIGHT_TRIGGER, 0, 0, 255, 0, 0},
    {VK_GAMEPAD_LEFT_THUMBSTICK_UP, 0, 0, 0, 0, 30000},
    {VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, 0, 0, 0, 0, -30000},
    {VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, 0, 0, 0, -30000, 0},
    {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, 0, 0, 0, 30000, 0},
};

void set_pad(int pad, const pad_control &c)
{
    test_pad_buttons(pad, c.buttons);
    test_pad_triggers(pad, c.left_trigger, c.right_trigger);
    test_pad_sticks(pad, c.left_x, c.left_y, 0, 0);
}

TEST_F(walk_actions_test, each_action_acts_on_its_default_key)
{
    for (int a = 0; a < walk_action_count; ++a) {
        const action_case *c = nullptr;
        for (const action_case &row : action_cases)
            if (std::strcmp(row.action, walk_actions[a].name) == 0)
                c = &row;
        ASSERT_NE(c, nullptr) << walk_actions[a].name << " has no case here";
        reset();
        c->before();
        const bool window_kept = press(c->action);
        if (std::strncmp(c->action, "zoom_", 5) != 0) {
            EXPECT_TRUE(window_kept) << c->action;
        }
        EXPECT_TRUE(c->after()) << c->action;
    }
}

// A key pressed before the first pass of the keys changes a setting that
// the file then holds: what was in force is taken before that pass's presses.
TEST_F(walk_actions_test, a_setting_changed_by_the_first_pass_of_the_keys_is_written)
{
    unsetenv("UDA_SETTINGS_DIR");
    read_settings();
    press("slot_4");
    std::ifstream in("uda_walk.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(std::string::npos, text.find("[maps]\nslot=4\n")) << text;
}

// On the Keys page Enter waits for a key: one another action has is named
// first and swapped in on a second press; Escape keeps the keys, F10 stays
// the menu's, and "Default keys" puts the table's back.
TEST_F(walk_actions_test, the_keys_page_takes_the_next_key_and_swaps_only_when_it_comes_again)
{
    const int forward = action_named("forward"), back = action_named("back"), menu = action_named("menu");
    open_menu();
    open_keys_page();
    ASSERT_EQ(forward, keys_page_action(keys_page_choice));
    auto key = [](int code) {
        send(key_input(code));
        apply_walk_keys();
    };
    press("menu_enter");
    ASSERT_TRUE(keys_page_waiting);
    key('S');
    EXPECT_TRUE(said("S is back's: again swaps"));
    EXPECT_TRUE(bound_input(forward, 0) == key_input('W'));
    key('S');
    EXPECT_FALSE(keys_page_waiting);
    EXPECT_TRUE(bound_input(forward, 0) == key_input('S'));
    EXPECT_TRUE(bound_input(back, 0) == key_input('W')) << "back has forward's old key";

    press("menu_enter");
    key(VK_ESCAPE);
    EXPECT_FALSE(keys_page_waiting);
    EXPECT_TRUE(keys_page_shown) << "Escape while waiting keeps the keys and the page";
    press("menu_enter");
    key(VK_F10);
    key(VK_F10);
    EXPECT_TRUE(said("F10 stays menu's"));
    EXPECT_TRUE(bound_input(menu, 0) == key_input(VK_F10));
    EXPECT_TRUE(bound_input(forward, 0) == key_input('S'));

    press("menu_enter");
    key('K');
    EXPECT_TRUE(bound_input(forward, 0) == key_input('K'));
    EXPECT_TRUE(bound_input(forward, 1) == key_input(VK_UP)) << "the other key stays";

    keys_page_choice = keys_page_line_count() - 2;
    press("menu_enter");
    EXPECT_TRUE(bindings_are_default());
}

// The pad's controls that the table binds act as their rows' keys do: each
// one down and let go on a virtual pad, read as the walk reads the pads.
TEST_F(walk_actions_test, each_pad_control_of_the_table_acts_as_its_row_s_key)
{
    ASSERT_TRUE(open_pads());
    const int pad = test_plug_in_pad();
    ASSERT_GE(pad, 0);
    int bound = 0;
    for (int a = 0; a < walk_action_count; ++a)
        for (const walk_input &input : walk_actions[a].defaults) {
            if (input.kind != input_key || !is_pad_key(input.code))
                continue;
            const pad_control *control = nullptr;
            for (const pad_control &c : pad_controls)
                if (c.key == input.code)
                    control = &c;
            ASSERT_NE(control, nullptr) << walk_actions[a].name;
            const action_case *c = case_of(walk_actions[a].name);
            ASSERT_NE(c, nullptr) << walk_actions[a].name;
            reset();
            c->before();
            // Shift held on the keyboard meanwhile changes nothing.
            window_proc(nullptr, WM_KEYDOWN, VK_SHIFT, 0);
            set_pad(pad, *control);
            read_pad_keys(press_pad_key);
            EXPECT_TRUE(pad_key_down(input.code)) << walk_actions[a].name;
            EXPECT_TRUE(apply_walk_keys());
            window_proc(nullptr, WM_KEYUP, VK_SHIFT, 0);
            set_pad(pad, pad_control{});
            read_pad_keys(press_pad_key);
            EXPECT_FALSE(pad_key_down(input.code)) << walk_actions[a].name;
            EXPECT_TRUE(c->after()) << walk_actions[a].name << " by the pad";
            ++bound;
        }
    EXPECT_GT(bound, 0);
    test_unplug_pad(pad);
    close_pads();
}

// Swapped, the right stick moves as the left did and the left one looks.
TEST_F(walk_actions_test, swapped_sticks_move_with_the_right_and_look_with_the_left)
{
    ASSERT_TRUE(open_pads());
    const int pad = test_plug_in_pad();
    ASSERT_GE(pad, 0);
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "as they are");
        swap_pad_sticks(swapped);
        // The left stick up, the right one to the right.
        test_pad_sticks(pad, 0, 30000, 30000, 0);
        read_pad_keys(press_pad_key);
        float x = 0, y = 0;
        pad_look_stick(&x, &y);
        EXPECT_EQ(!swapped, pad_key_down(VK_GAMEPAD_LEFT_THUMBSTICK_UP));
        EXPECT_EQ(swapped, pad_key_down(VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT));
        EXPECT_EQ(swapped, pad_key_down(VK_GAMEPAD_RIGHT_THUMBSTICK_UP));
        // Pushed most of the way: most of the look, the other axis none.
        EXPECT_EQ(swapped ? 0.0f : 1.0f, std::round(x)) << "the look to the right: " << x;
        EXPECT_EQ(swapped ? 1.0f : 0.0f, std::round(y)) << "the look up: " << y;
        test_pad_sticks(pad, 0, 0, 0, 0);
        read_pad_keys(press_pad_key);
    }
    swap_pad_sticks(false);
    test_unplug_pad(pad);
    close_pads();
}

// Where the player is decides: the moves do nothing on the full map, and
// Escape there closes it rather than quitting.
TEST_F(walk_actions_test, on_the_full_map_moves_wait_and_escape_closes_it)
{
    open_full_map();
    press("forward");
    press("dig");
    EXPECT_EQ(walker_y, home);
    EXPECT_TRUE(rock(home, home - 2, home));
    press("up");
    EXPECT_EQ(walker_level, home) << "Page Up shows the level above instead";
    EXPECT_EQ(full_map_level, home + 1);
    press("quit");
    EXPECT_FALSE(full_map_shown);
    EXPECT_FALSE(quit_posted());
}

// Over the help screen nothing walks; H or Escape closes it and leaves the
// view or the full map beneath as it was.
TEST_F(walk_actions_test, over_the_help_screen_moves_wait_and_h_or_escape_close_it_alone)
{
    for (const bool on_map : {false, true})
        for (const char *closer : {"help", "close"}) {
            reset();
            if (on_map)
                open_full_map();
            press("help");
            ASSERT_TRUE(help_shown);
            press("forward");
            press("up");
            press("map");
            EXPECT_EQ(walker_y, home);
            EXPECT_EQ(walker_level, home);
            EXPECT_EQ(full_map_shown, on_map);
            press(closer);
            EXPECT_FALSE(help_shown) << closer;
            EXPECT_EQ(full_map_shown, on_map) << closer;
            EXPECT_FALSE(quit_posted()) << closer;
        }
}

TEST_F(walk_actions_test, work_that_would_be_lost_is_asked_about_once)
{
    save_now();  // slot 0 holds the map in play
    change_cell_pointed_at(false, 0);
    press("load");
    EXPECT_STREQ(shown_message(clock_ms()), "Unsaved changes: F12 again loads map 0");
    EXPECT_TRUE(edits_unsaved()) << "nothing loaded yet";
    press("turn_left");
    EXPECT_STREQ(shown_message(clock_ms()), "") << "another key takes the question back";
    press("load");
    press("load");
    EXPECT_FALSE(edits_unsaved()) << "the second F12 loads";

    // Saving over a slot that holds another map asks; over the map in play,
    // not.
    press("slot_3");
    save_now();
    press("slot_0");
    const auto saved = std::filesystem::last_write_time("map/0.map");
    press("save");
    EXPECT_STREQ(shown_message(clock_ms()), "Map 0 exists: F11 again overwrites it");
    EXPECT_EQ(saved, std::filesystem::last_write_time("map/0.map"));
    press("save");
    EXPECT_EQ(loaded_map, 0);
    press("save");
    EXPECT_STREQ(shown_message(clock_ms()), "Map 0 saved") << "the map in play is saved at once";

    // Quitting with changes: the first asks, the second quits.
    toggle_flag_pointed_at(0);
    press("quit");
    EXPECT_FALSE(quit_posted());
    EXPECT_STREQ(shown_message(clock_ms()), "Unsaved changes: Escape again quits, F11 saves");
    press("quit");
    EXPECT_TRUE(quit_posted());
}

// "n a b c" typed within one frame: N opens the note, the letters after it
// are the note.
TEST_F(walk_actions_test, letters_typed_with_n_in_one_frame_go_into_the_note)
{
    open_full_map();
    send(key_input('N'), 'n');
    for (const char c : std::string("abc"))
        send(key_input(c - 'a' + 'A'), c);
    send(key_input(VK_RETURN), '\r');
    ASSERT_TRUE(apply_walk_keys());
    EXPECT_FALSE(note_editor_open());
    ASSERT_NE(cell_note(home, home, home), nullptr);
    EXPECT_STREQ(cell_note(home, home, home), "abc");
    EXPECT_EQ(walker_x, home) << "A typed into the note, it moved nothing";
    EXPECT_TRUE(full_map_shown) << "Enter ended the note, and nothing after it closed the map";
}

}  // namespace
