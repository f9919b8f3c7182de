// The help screen and the menu as a player meets them, driven by real X
// input.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "support/walk_fixture.h"
#include "walk/help_screen.h"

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

}  // namespace
