// The help screen and the menu as a player meets them, driven by real X
// input.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/walk_fixture.h"
#include "walk/help_screen.h"
#include "walk/menu_screen.h"

namespace {

class walk_screens : public walk_fixture {
  protected:
    // Pixels of the help screen's title and first line that are not as it
    // draws them: 0 while it is shown.
    int help_mismatches() const
    {
        return line_mismatches("KEYS", draw_text_c, centred_x(4), help_title_y, -1, 12, hud_figures_colour) +
               line_mismatches("Step forward", draw_text_a, help_column_x[0] + help_keys_width, help_first_row_y, 1,
                               7, help_words_colour);
    }
    bool help_is(bool shown)
    {
        return x_wait_until(s, 3000, [&] { return x_grab_window(s, &shot) && (help_mismatches() == 0) == shown; });
    }
    bool menu_is(bool shown)
    {
        return x_wait_until(s, 3000, [&] {
            return x_grab_window(s, &shot) &&
                   (line_mismatches("MENU", draw_text_c, centred_x(4), menu_first_y + 22, -1, 12,
                                    hud_figures_colour) == 0) == shown;
        });
    }
    // Down to the menu's line and Enter.
    void take_line(int line)
    {
        tap(XK_F10);
        ASSERT_TRUE(menu_is(true));
        for (int i = 0; i < line; ++i)
            tap(XK_Down);
        tap(XK_Return);
    }
    // A click in the middle of the menu's line.
    void click_line(int line)
    {
        const int fx = (menu_left + menu_right) / 2, fy = menu_first_y - menu_line_step * line - 6;
        x_move_pointer(s, left + fx * zoom + zoom / 2, top + (239 - fy) * zoom + zoom / 2);
        x_pause(s, 100);
        x_button(s, 1, true);
        x_pause(s, 50);
        x_button(s, 1, false);
    }
};

// H or Escape closes the help screen alone: the full map it lay over stays,
// so that the next Escape closes the map and only the one after quits.
TEST_F(walk_screens, h_shows_the_help_screen_and_h_or_escape_closes_it)
{
    ASSERT_TRUE(help_is(false));
    tap(XK_h);
    ASSERT_TRUE(help_is(true)) << "H shows the help screen over the view";
    tap(XK_h);
    ASSERT_TRUE(help_is(false)) << "H closes it";

    tap(XK_Tab);
    tap(XK_h);
    ASSERT_TRUE(help_is(true)) << "H shows it over the full map";
    tap(XK_Escape);
    ASSERT_TRUE(help_is(false)) << "Escape closes it";
    tap(XK_Escape);
    x_pause(s, 300);
    EXPECT_TRUE(x_running(s)) << "the first Escape closed the full map as well";
    tap(XK_Escape);
    EXPECT_TRUE(x_wait_exit(s, 5000)) << "Escape quits once nothing lies over the view";
}

// F10's menu: Escape closes it alone; Save and Load act on the slot; Quit,
// taken with the mouse, asks first over unsaved changes as Escape does.
TEST_F(walk_screens, the_menu_opens_saves_loads_and_quits)
{
    tap(XK_F10);
    ASSERT_TRUE(menu_is(true)) << "F10 opens the menu";
    tap(XK_Escape);
    ASSERT_TRUE(menu_is(false)) << "Escape closes it";
    x_pause(s, 300);
    ASSERT_TRUE(x_running(s)) << "and does not quit";

    take_line(item_save);
    ASSERT_TRUE(wait_for_message("Map 0 saved", transfer_timeout_ms));
    EXPECT_TRUE(std::filesystem::exists(run_dir + "/map/0.map"));
    EXPECT_TRUE(menu_is(false));
    take_line(item_load);
    ASSERT_TRUE(wait_for_message("Map 0 loaded", transfer_timeout_ms));

    tap(XK_x);  // a danger mark: a change no save holds
    tap(XK_F10);
    ASSERT_TRUE(menu_is(true));
    click_line(item_quit);
    ASSERT_TRUE(wait_for_message("Unsaved changes: Escape again quits, F11 saves", 3000)) << "Quit asks first";
    tap(XK_Escape);
    EXPECT_TRUE(x_wait_exit(s, 5000)) << "Escape then quits";
}

// A key chosen on the Keys page acts, the one it replaced no longer does,
// and uda_walk.ini holds it.
TEST_F(walk_screens, a_key_chosen_on_the_keys_page_acts_and_the_old_one_does_not)
{
    take_line(item_keys);
    tap(XK_Return);  // the first line: forward, its first key
    tap(XK_k);
    ASSERT_TRUE(wait_for_message("K is forward's", 3000));
    tap(XK_Escape);
    tap(XK_Escape);
    ASSERT_TRUE(menu_is(false));

    const int facing = first_open_facing();
    ASSERT_LT(facing, 4);
    turn_to(north, facing);
    tap(XK_w);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, facing)) << "W is forward's no more";
    tap(XK_k);
    grab();
    const frame_cell ahead = {start.x + facing_offset[facing][0], start.y + facing_offset[facing][1], start.level};
    EXPECT_EQ(0, figures_mismatches(ahead, facing)) << "K steps forward";
    std::ifstream in(run_dir + "/uda_walk.ini", std::ios::binary);
    const std::string ini((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(std::string::npos, ini.find("\nforward=K,Up,PadUp,LStickUp\n")) << ini;
}

}  // namespace
