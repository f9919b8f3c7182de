// The keys the HUD names, for each place, from the table and the keys in
// force: a key rebound shows as bound.
#include <gtest/gtest.h>

#include <string>

#include "walk/actions.h"
#include "walk/hints.h"
#include "walk/key_bindings.h"

namespace {

// Checks make_hints line by line under the default bindings, then once more for the view after a
// key is rebound. The bindings outlive the test, so it sets the defaults first and puts them back
// last.
TEST(walk_hints, each_place_names_its_own_keys_and_a_rebound_key_shows)
{
    default_bindings();
    const struct {
        const char *what;
        unsigned char place;
        const char *lines[hint_lines];
    } cases[] = {
        {"the view", place_view,
         {"H help F10 menu Esc quit", "W/S step A/D strafe Q/E turn Tab map",
          "PgUp/PgDn climb Space flag Bksp undo", "Del/Ins dig/fill F11/F12 save/load"}},
        {"the menu", place_menu, {"F10 menu Esc back", "Up/Down choose Left/Right change", "Enter take", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        char lines[hint_lines][hint_line_chars + 1];
        make_hints(c.place, lines);
        // The menu's fourth line is expected empty: lines starts uninitialised, so make_hints must
        // write every line, even one with no text.
        for (int l = 0; l < hint_lines; ++l)
            EXPECT_EQ(c.lines[l], std::string(lines[l])) << "line " << l;
    }

    const walk_input k = key_input('K', 0);
    const bool none_from_file[128] = {};
    ASSERT_TRUE(bind_from_file(action_named("map"), &k, 1, none_from_file));
    char lines[hint_lines][hint_line_chars + 1];
    make_hints(place_view, lines);
    EXPECT_EQ("W/S step A/D strafe Q/E turn K map", std::string(lines[1]));
    default_bindings();
}

}  // namespace
