// uda_walk.ini as a player meets it: the zoom, the wall texture, the slot
// and the keys kept from one run to the next; a bad file starting with the
// defaults for its bad lines and saying so; a key the file binds acting;
// the file whole, old or new, whenever the program is killed; and the
// folder a launcher names.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/slow_disk.h"
#include "support/walk_fixture.h"

namespace {

namespace fs = std::filesystem;

class walk_settings : public walk_fixture {
  protected:
    std::string ini_text;  // put in the run folder before the start, when not empty
    void before_start() override
    {
        if (!ini_text.empty())
            put(run_dir + "/uda_walk.ini", ini_text);
    }
    static void put(const std::string &path, const std::string &text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string get(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Quits with Escape and starts again in the same run folder, its window
    // that size.
    void restart(int width = 960, int height = 720)
    {
        tap(XK_Escape);
        ASSERT_TRUE(x_wait_exit(s, 5000));
        start_again(width, height);
    }
};

TEST_F(walk_settings, zoom_texture_and_slot_are_there_after_a_restart)
{
    grab();
    const std::vector<int> brick = view();
    tap(XK_F7);
    grab();
    const std::vector<int> chosen = view();
    ASSERT_FALSE(brick == chosen) << "F7 shows another texture";
    tap(XK_5);
    ASSERT_TRUE(wait_for_message("Map 5: F11 saves, F12 loads", 3000));
    tap(XK_F2);
    ASSERT_TRUE(x_wait_for_window(s, 10000, 640, 480));
    const std::string ini = get(run_dir + "/uda_walk.ini");
    EXPECT_NE(std::string::npos, ini.find("[view]\nzoom=2\ntexture=3\n")) << ini;
    EXPECT_NE(std::string::npos, ini.find("[maps]\nslot=5\n")) << ini;
    EXPECT_NE(std::string::npos, ini.find("\nforward=W,Up,PadUp,LStickUp\n")) << ini;

    restart(640, 480);
    tap(XK_F3);
    ASSERT_TRUE(x_wait_for_window(s, 10000, 960, 720));
    zoom = 3;
    grab();
    EXPECT_TRUE(chosen == view()) << "the texture F7 chose";
    tap(XK_F11);
    EXPECT_TRUE(wait_for_message("Map 5 saved", transfer_timeout_ms)) << "slot 5 chosen";
}

// Fullscreen, the volume, mute and where a click's walk is shown come from
// the file at start, and what the menu's Settings page changes is in the
// file at once.
TEST_F(walk_settings, fullscreen_and_the_sound_come_back_and_the_settings_page_keeps_its_changes)
{
    put(run_dir + "/uda_walk.ini", "[view]\nfullscreen=1\n[sound]\nvolume=3\nmute=1\n");
    restart(1280, 1024);  // fullscreen over the whole screen

    // Settings, then Volume one up, Sound on, and the click's walk on the map.
    tap(XK_F10);
    for (int i = 0; i < 3; ++i)
        tap(XK_Down);
    tap(XK_Return);
    for (int i = 0; i < 3; ++i)
        tap(XK_Down);
    tap(XK_Right);
    tap(XK_Down);
    tap(XK_Return);
    tap(XK_Down);
    tap(XK_Return);
    const bool kept = x_wait_until(s, 3000, [&] {
        const std::string ini = get(run_dir + "/uda_walk.ini");
        return ini.find("[view]\nfullscreen=1\n") != std::string::npos &&
               ini.find("\nwalk_on_map=1\n") != std::string::npos &&
               ini.find("[sound]\nvolume=4\nmute=0\n") != std::string::npos;
    });
    EXPECT_TRUE(kept) << get(run_dir + "/uda_walk.ini");
}

// A key the file gives an action acts, and the one it replaced does not.
TEST_F(walk_settings, a_key_bound_in_the_file_acts_and_the_old_one_does_not)
{
    put(run_dir + "/uda_walk.ini", "[keys]\nforward=K\nback=S\n");
    restart();
    const int facing = first_open_facing();
    ASSERT_LT(facing, 4);
    turn_to(north, facing);
    tap(XK_w);
    tap(XK_Up);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, facing)) << "W and Up are forward's no more";
    tap(XK_k);
    grab();
    const frame_cell ahead = {start.x + facing_offset[facing][0], start.y + facing_offset[facing][1], start.level};
    EXPECT_EQ(0, figures_mismatches(ahead, facing)) << "K steps forward";
    tap(XK_Down);
    grab();
    EXPECT_EQ(0, figures_mismatches(ahead, facing)) << "Down, not named on back's line, is back's no more";
    tap(XK_s);
    grab();
    EXPECT_EQ(0, figures_mismatches(start, facing)) << "S steps back";
}

// Each kind of bad line: the program starts, with that line's default, and
// says so on the message line.
TEST_F(walk_settings, a_bad_file_starts_with_defaults_and_says_so)
{
    const struct {
        const char *what, *file, *message;
        int width, height;
    } cases[] = {
        {"a zoom out of range", "[view]\nzoom=0\n", "uda_walk.ini line 2 unread: its default kept", 960, 720},
        {"an unknown key name", "[view]\nzoom=2\n[keys]\nforward=Wubble\n", "uda_walk.ini line 4 unread: its default kept", 640, 480},
        {"garbage", "zoom=2\n[view]\nzoom is two\n", "uda_walk.ini line 3 unread: its default kept", 960, 720},
        {"a binary file", "\x7f" "ELF\x02\x01\x01\n\x03>\x01\n", "uda_walk.ini: 2 lines unread (first 1), defaults kept", 960, 720},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        x_end(s);
        put(run_dir + "/uda_walk.ini", c.file);
        start_again(c.width, c.height);
        EXPECT_TRUE(wait_for_message(c.message, 5000));
        tap(XK_Escape);
        ASSERT_TRUE(x_wait_exit(s, 5000));
        EXPECT_EQ(c.file, get(run_dir + "/uda_walk.ini")) << "nothing changed: nothing written";
    }
}

// Killed while the new file is written (on a slow disk) at any moment, the
// program leaves the old file or the new one, whole; in the folder that
// UDA_SETTINGS_DIR names, as the .deb's launcher names one.
TEST_F(walk_settings, a_kill_at_any_moment_leaves_the_old_file_or_the_new_one)
{
    const std::string folder = run_dir + "/config";
    fs::create_directory(folder);
    const std::string ini = folder + "/uda_walk.ini";
    const std::string old_text = "; the player's\n[view]\nzoom=3\n";
    x_end(s);
    s.environment = slow_disk(150);
    s.environment[1] = "UDA_SLOW_DISK_FOLDER=config";
    s.environment.push_back("UDA_SETTINGS_DIR=" + folder);
    bool saw_old = false, saw_new = false;
    for (int after_ms : {0, 100, 200, 400, 2000}) {
        SCOPED_TRACE(after_ms);
        put(ini, old_text);
        start_again(960, 720);
        x_tap_key(s, XK_4, 20);  // slot 4: a setting, and no window to reopen
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
        kill(s.pid, SIGKILL);
        int status;
        waitpid(s.pid, &status, 0);
        s.pid = -1;
        const std::string now = get(ini);
        const bool is_old = now == old_text;
        const bool is_new = now.rfind("; the player's\n[view]\nzoom=3\ntexture=2\nfullscreen=0\n[maps]\nslot=4\nwalk_on_map=0\n"
                                      "[sound]\nvolume=10\nmute=0\n[pad]\nswap_sticks=0\n[keys]\n",
                                      0) == 0 &&
                            now.size() > 200 && now.back() == '\n';
        EXPECT_TRUE(is_old || is_new) << now;
        saw_old = saw_old || is_old;
        saw_new = saw_new || is_new;
    }
    EXPECT_TRUE(saw_old && saw_new) << "the kills came before and after the new file was in place";
    EXPECT_FALSE(fs::exists(run_dir + "/uda_walk.ini")) << "the run folder holds none";
}

}  // namespace
