// uda_walk.ini: what a file gives and what a bad line keeps, the keys it
// binds, the lines it does not know kept when it is written again, and a
// folder that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>  // POSIX, for setenv: the folder a launcher names

#include <cstring>
#include <string>

#include "shell/mixer.h"
#include "shell/pad.h"
#include "shell/render_window.h"
#include "support/file_folder.h"
#include "walk/actions.h"
#include "walk/clock.h"
#include "walk/key_bindings.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/message_line.h"
#include "walk/settings.h"
#include "world/state.h"

namespace {

class walk_settings : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        unsetenv("UDA_SETTINGS_DIR");
        start_values();
    }
    static void start_values()
    {
        zoom_factor = 3;
        choose_texture(1);
        chosen_map = 0;
        walk_shows_map = false;
        set_mix_volume(loudest_volume);
        set_mix_muted(false);
        swap_pad_sticks(false);
        default_bindings();
        clear_message();
    }
    // The file read at start, then the first pass that takes in what is in
    // force.
    static void start_with(const std::string &content)
    {
        put("uda_walk.ini", content);
        start_values();
        read_settings();
        keep_settings();
    }
    static std::string keys_of(const char *action)
    {
        char text[keys_text_size];
        return action_keys_text(action_named(action), text);
    }
    static std::string message() { return shown_message(clock_ms()); }
};

TEST_F(walk_settings, a_good_file_gives_each_setting)
{
    start_with("[view]\nzoom=2\ntexture=4\n[maps]\nslot=7\nwalk_on_map=1\n[sound]\nvolume=4\nmute=1\n"
               "[pad]\nswap_sticks=1\n[keys]\nforward=K, Up\nturn_left=Ctrl+J\n");
    EXPECT_EQ(2, zoom_factor);
    EXPECT_EQ(3, texture_choice);
    EXPECT_EQ(7, chosen_map);
    EXPECT_TRUE(walk_shows_map);
    EXPECT_EQ(4, mix_volume());
    EXPECT_TRUE(mix_muted());
    EXPECT_TRUE(pad_sticks_swapped());
    EXPECT_EQ("K, Up", keys_of("forward"));
    EXPECT_EQ("Ctrl+J", keys_of("turn_left")) << "Q and Left are turn_left's no more";
    EXPECT_EQ(action_named("forward"), action_of_press({'K', 0, 1}, place_view));
    EXPECT_EQ(-1, action_of_press({'W', 0, 2}, place_view));
    EXPECT_EQ("", message());
}

// Each bad line keeps the default of its own setting alone, and the message
// line says so once, naming the first.
TEST_F(walk_settings, a_line_it_cannot_read_keeps_its_default)
{
    const struct {
        const char *what, *file;
        const char *message;
        int zoom;
        const char *forward_keys;
    } cases[] = {
        {"a zoom out of range", "[view]\nzoom=0\n[keys]\nforward=K\n", "uda_walk.ini line 2 unread: its default kept", 3, "K"},
        {"a zoom past the biggest", "[view]\nzoom=99\n", "uda_walk.ini line 2 unread: its default kept", 3, "W, Up, PadUp, LSUp"},
        {"a number that is none", "[view]\nzoom=2x\n", "uda_walk.ini line 2 unread: its default kept", 3, "W, Up, PadUp, LSUp"},
        {"an unknown key name", "[view]\nzoom=2\n[keys]\nforward=Wubble\n", "uda_walk.ini line 4 unread: its default kept", 2, "W, Up, PadUp, LSUp"},
        {"more keys than an action holds", "[keys]\nforward=K,L,M,N,O\n", "uda_walk.ini line 2 unread: its default kept", 3, "W, Up, PadUp, LSUp"},
        {"a key Escape keeps", "[keys]\nforward=Escape\n", "uda_walk.ini line 2 unread: its default kept", 3, "W, Up, PadUp, LSUp"},
        {"a key two lines give", "[keys]\nback=K\nforward=K\n", "uda_walk.ini line 3 unread: its default kept", 3, "W, Up, PadUp, LSUp"},
        {"garbage", "[view]\nzoom 2\nzoom=2\n", "uda_walk.ini line 2 unread: its default kept", 2, "W, Up, PadUp, LSUp"},
        {"several", "[view]\nzoom=-1\ntexture=9\n[maps]\nslot=10\n", "uda_walk.ini: 3 lines unread (first 2), defaults kept", 3, "W, Up, PadUp, LSUp"},
        {"a volume past the loudest, and a mute that is no switch", "[sound]\nvolume=11\nmute=2\nfullscreen=1\n[view]\nfullscreen=yes\n",
         "uda_walk.ini: 3 lines unread (first 2), defaults kept", 3, "W, Up, PadUp, LSUp"},
        {"a binary file", "\x7f" "ELF\x02\x01\x01\n\x03>\x01\n", "uda_walk.ini: 2 lines unread (first 1), defaults kept", 3, "W, Up, PadUp, LSUp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_with(c.file);
        EXPECT_EQ(c.message, message());
        EXPECT_EQ(c.zoom, zoom_factor);
        EXPECT_EQ(1, texture_choice);
        EXPECT_EQ(0, chosen_map);
        EXPECT_EQ(loudest_volume, mix_volume());
        EXPECT_FALSE(mix_muted());
        EXPECT_EQ(c.forward_keys, keys_of("forward"));
    }
}

// Written again when a setting changes: its own lines with the values in
// force, the settings it lacked added to their sections, every other line
// as it was.
TEST_F(walk_settings, lines_it_does_not_know_are_kept_when_it_writes)
{
    start_with("; mine\n[colours]\nsky=5\n\n[View]\nzoom = 2\ngamma=1.5\n  \n[keys]\nforward=K\nfrobnicate=F\n");
    zoom_factor = 4;
    keep_settings();
    const std::string written = get("uda_walk.ini");
    std::string keys;
    for (int a = 0; a < walk_action_count; ++a) {
        if (walk_actions[a].flags & fixed_inputs || std::strcmp(walk_actions[a].name, "forward") == 0)
            continue;
        char line[96], names[keys_text_size] = "";
        for (int s = 0; s < action_inputs; ++s) {
            char name[input_name_size];
            if (bound_input(a, s).kind != input_none)
                snprintf(names + std::strlen(names), sizeof names - std::strlen(names), "%s%s", names[0] ? "," : "",
                         input_file_name(bound_input(a, s), name));
        }
        snprintf(line, sizeof line, "%s=%s\n", walk_actions[a].name, names);
        keys += line;
    }
    // A section's missing settings go after its last line, before the
    // blank lines that part it from the next.
    EXPECT_EQ("; mine\n[colours]\nsky=5\n\n[View]\nzoom=4\ngamma=1.5\ntexture=2\nfullscreen=0\n  \n[keys]\nforward=K\n"
              "frobnicate=F\n" +
                  keys + "[maps]\nslot=0\nwalk_on_map=0\n[sound]\nvolume=10\nmute=0\n[pad]\nswap_sticks=0\n",
              written);
    // Read back, it gives the same.
    const std::string again = written;
    start_with(again);
    EXPECT_EQ(4, zoom_factor);
    EXPECT_EQ("K", keys_of("forward"));
    zoom_factor = 2;
    keep_settings();
    zoom_factor = 4;
    keep_settings();
    EXPECT_EQ(again, get("uda_walk.ini"));
}

TEST_F(walk_settings, nothing_is_written_until_a_setting_changes)
{
    put("uda_walk.ini", "[view]\nzoom=9\n");
    read_settings();
    EXPECT_EQ(9, zoom_factor);
    zoom_factor = 2;  // the screen held no more at start
    for (int i = 0; i < 3; ++i)
        keep_settings();
    EXPECT_EQ("[view]\nzoom=9\n", get("uda_walk.ini"));
    chosen_map = 4;
    keep_settings();
    EXPECT_NE(std::string::npos, get("uda_walk.ini").find("[maps]\nslot=4\n"));
}

// A folder that cannot be written: the settings hold for the run, and the
// message line says so once.
TEST_F(walk_settings, a_folder_that_cannot_be_written_says_so_once)
{
    const std::string missing = (folder / "gone").string();
    setenv("UDA_SETTINGS_DIR", missing.c_str(), 1);
    ASSERT_EQ(missing + "/uda_walk.ini", std::string(settings_path()));
    start_values();
    read_settings();
    keep_settings();
    EXPECT_EQ("", message()) << "no file yet is no trouble";
    choose_texture(3);
    keep_settings();
    EXPECT_EQ("uda_walk.ini cannot be written: settings kept for this run", message());
    clear_message();
    chosen_map = 2;
    keep_settings();
    EXPECT_EQ("", message()) << "said once";
    EXPECT_EQ(3, texture_choice);
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

// A file it could not read whole is not its to replace.
TEST_F(walk_settings, a_file_too_big_to_be_ours_is_left_alone)
{
    const std::string big = "[view]\nzoom=2\n" + std::string(70 * 1024, ';') + "\n";
    start_with(big);
    EXPECT_EQ("uda_walk.ini is over 64 KB: defaults used, not saved", message());
    EXPECT_EQ(3, zoom_factor);
    zoom_factor = 1;
    keep_settings();
    EXPECT_EQ(big, get("uda_walk.ini"));
}

}  // namespace
