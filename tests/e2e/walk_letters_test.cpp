// uda_walk's notes in the letters of the layout in force: typed under
// setxkbmap de and fr with real keys, dead keys included, kept in the saved
// .seen file in Windows-1252 and drawn with the walk's own glyphs on the
// full map; and a dead key that does not take the key after it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/walk_fixture.h"
#include "walk/letters.h"
#include "walk/marks.h"

namespace {

class walk_letters : public walk_fixture {
  protected:
    void TearDown() override
    {
        EXPECT_TRUE(x_run_keymap_tool(s.display_name, {"setxkbmap", "us"}));
        walk_fixture::TearDown();
    }
    void use_layout(const char *layout) { ASSERT_TRUE(x_change_keymap(s, {"setxkbmap", layout})) << layout; }
    void tap_with(unsigned long held, unsigned long key)
    {
        if (held)
            x_key(s, held, true);
        tap(key);
        if (held)
            x_key(s, held, false);
    }
    std::string seen_file(int slot) const
    {
        std::ifstream in(run_dir + "/map/" + std::to_string(slot) + ".seen", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The boxed note line above the message line, against the walk's own
    // drawing of it: every letter's ink where it belongs, and no other.
    int note_line_mismatches(const std::string &note) const
    {
        const std::string line = "NOTE: " + note;
        return line_mismatches(
            line, [](int x, int y, int r, int g, int b) { draw_letters(text_line, x, y, r, g, b); },
            centred_x(static_cast<int>(line.size())), hud_note_y, -1, 12, hud_note_colour);
    }
};

struct typed_key {
    unsigned long key;
    unsigned long held;  // Shift, or 0
};

// Each note typed on the full map, kept, saved and read back: the bytes in
// the .seen file and the picture of the note line.
TEST_F(walk_letters, notes_typed_under_de_and_fr_are_kept_and_drawn_letter_for_letter)
{
    const unsigned long shift = XK_Shift_L;
    const struct {
        const char *layout;
        std::vector<typed_key> keys;
        std::string note;  // Windows-1252
    } rows[] = {
        {"de",
         {{XK_g, shift}, {XK_r, 0}, {XK_udiaeresis, 0}, {XK_ssharp, 0}, {XK_e, 0}, {XK_space, 0}, {XK_odiaeresis, shift},
          {XK_l, 0}, {XK_space, 0}, {XK_adiaeresis, 0}, {XK_udiaeresis, shift}},
         "Gr\xFC\xDF" "e \xD6l \xE4\xDC"},
        // A dead key and the letter after it make one character.
        {"fr",
         {{XK_eacute, 0}, {XK_l, 0}, {XK_egrave, 0}, {XK_v, 0}, {XK_e, 0}, {XK_space, 0}, {XK_ccedilla, 0},
          {XK_agrave, 0}, {XK_ugrave, 0}, {XK_space, 0}, {XK_dead_circumflex, 0}, {XK_e, 0}, {XK_dead_circumflex, 0},
          {XK_o, shift}},
         "\xE9l\xE8ve \xE7\xE0\xF9 \xEA\xD4"},
    };
    tap(XK_Tab);
    for (const auto &row : rows) {
        use_layout(row.layout);
        tap(XK_n);
        // The editor opens on the note there is: taken back first.
        for (int i = 0; i < note_chars; ++i)
            tap(XK_BackSpace);
        for (const typed_key &k : row.keys)
            tap_with(k.held, k.key);
        tap(XK_Return);
        ASSERT_TRUE(wait_for_message("Note kept", 3000)) << row.layout;
        EXPECT_TRUE(x_wait_until(s, 3000, [&] { return x_grab_window(s, &shot) && note_line_mismatches(row.note) == 0; }))
            << row.layout << ": the note line";

        tap(XK_F11);
        ASSERT_TRUE(wait_for_message("Map 0 saved", transfer_timeout_ms)) << row.layout << x_program_stderr(s);
        // The note's text after its length byte.
        const std::string kept = static_cast<char>(row.note.size()) + row.note;
        EXPECT_NE(seen_file(0).find(kept), std::string::npos) << row.layout << ": the .seen file";
    }
}

// E after a dead key still turns right, and the note editor then takes the
// dead key's character with nothing lost around it.
TEST_F(walk_letters, a_dead_key_never_takes_the_key_after_it)
{
    use_layout("de");
    tap(XK_dead_circumflex);
    tap(XK_e);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, east)) << "E after the dead key did not turn right";
    tap(XK_Tab);
    tap(XK_n);
    for (unsigned long key : {XK_dead_circumflex, XK_x, XK_dead_circumflex, XK_space, XK_dead_acute, XK_a})
        tap(key);
    tap(XK_Return);
    ASSERT_TRUE(wait_for_message("Note kept", 3000));
    EXPECT_TRUE(x_wait_until(s, 3000, [&] { return x_grab_window(s, &shot) && note_line_mismatches("^x^\xE1") == 0; }));
}

}  // namespace
