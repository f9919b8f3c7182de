// uda_walk's saves and loads against what a hostile folder or a failing
// system puts in their way: links planted at every temporary name, explored
// cells that belong to another map, a load while a save of the same map
// holds its lock, a save killed between the map and its explored cells, and
// lock files that cannot be locks; refusals said at once, and a disk that
// fills part-way. Driven with real keys; the files are read and planted by
// this process.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/progress.h"
#include "support/slow_disk.h"
#include "support/walk_fixture.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

class walk_saves : public walk_fixture {
  protected:
    std::string in_map(const std::string &name) const { return run_dir + "/map/" + name; }
    std::string text_of(const std::string &path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void choose(int slot)
    {
        tap(XK_0 + slot);
        ASSERT_TRUE(wait_for_message("Map " + std::to_string(slot) + ": F11 saves, F12 loads", 3000));
    }
    // The links and temporary files that a save may leave in map/.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(run_dir + "/map"))
            if (e.path().extension() == ".tmp" || fs::is_symlink(e.symlink_status()))
                names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(walk_saves, a_save_writes_through_no_link_planted_at_its_temporary_names)
{
    const std::string outside = run_dir + "/outside";
    std::ofstream(outside) << "keep me";
    const std::string pid = std::to_string(s.pid);
    std::vector<std::string> planted = {"1.map.tmp", "1.seen.tmp"};
    for (int n = 0; n < 122; ++n)
        for (const char *kind : {"map", "seen"})
            planted.push_back("1." + std::string(kind) + "." + pid + "-" + std::to_string(n) + ".tmp");
    for (size_t i = 0; i < planted.size(); ++i)
        ASSERT_EQ(symlink(i < 84 ? "../outside" : "../nowhere", in_map(planted[i]).c_str()), 0);

    choose(1);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 1 saved", transfer_timeout_ms)) << x_program_stderr(s);
    EXPECT_EQ(text_of(outside), "keep me");
    EXPECT_FALSE(fs::exists(run_dir + "/nowhere")) << "a file was made through a link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(in_map("1.map"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(in_map("1.seen"))));
    EXPECT_EQ(fs::file_size(in_map("1.map")), 15999998u);
    EXPECT_TRUE(leftovers().empty()) << leftovers().size() << " left, the first " << leftovers().front();
}

// A map whose bytes changed since its explored cells were kept loads; the
// explored cells do not, and the message line says so.
TEST_F(walk_saves, explored_cells_of_another_map_are_ignored_and_the_map_still_loads)
{
    choose(2);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 2 saved", transfer_timeout_ms)) << x_program_stderr(s);
    {
        // The map's first cell, a corner of the outer wall, now open.
        std::fstream map(in_map("2.map"), std::ios::in | std::ios::out | std::ios::binary);
        map.seekp(0);
        map.put(0);
    }
    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("Explored cells of another map: ignored", transfer_timeout_ms))
        << x_program_stderr(s);
}

// While a save of the map holds its lock (here this process, as another
// program's save would), a load of it is refused at once; let go, the load
// goes on to find what is there.
TEST_F(walk_saves, a_load_during_a_save_of_the_same_map_is_refused_at_once)
{
    HANDLE lock = CreateFileA((run_dir + "/map/4.map.lock").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    choose(4);
    tap(XK_F12);
    EXPECT_TRUE(wait_for_message("A save of map 4 is under way", 3000));
    CloseHandle(lock);
    tap(XK_F12);
    EXPECT_TRUE(wait_for_message("No such map file, nothing loaded", 5000));
}

// Another program's save of map 3, killed right after its map took the
// place of the old one and before its explored cells did: the map that
// loads is the new one, the explored cells beside it are the old map's and
// are told apart, and the next save clears what the dead one left.
TEST_F(walk_saves, a_save_killed_between_the_map_and_its_explored_cells_is_told_at_the_next_load)
{
    choose(3);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 3 saved", transfer_timeout_ms)) << x_program_stderr(s);
    const std::string kept = text_of(in_map("3.seen"));

    const std::string args[] = {MAP_SAVE_DRIVER, run_dir, "3", "1", "0", "0", "2"};
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t driver = -1;
    ASSERT_EQ(posix_spawn(&driver, MAP_SAVE_DRIVER, nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(driver, &status, 0), driver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not killed: " << status;
    EXPECT_EQ(text_of(in_map("3.seen")), kept) << "the explored cells are still the old map's";
    EXPECT_EQ(leftovers().size(), 1u) << "the dead save's explored cells, not yet in place";

    tap(XK_F12);
    ASSERT_TRUE(wait_for_message("Explored cells of another map: ignored", transfer_timeout_ms))
        << x_program_stderr(s);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 3 saved", transfer_timeout_ms)) << x_program_stderr(s);
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// Whatever stands at the lock's name and cannot be a lock is named at once,
// with what became of the old map; nothing is made through a link there.
TEST_F(walk_saves, a_lock_file_that_cannot_be_a_lock_is_named_at_once)
{
    const std::string lock = in_map("5.map.lock");
    std::ofstream(run_dir + "/outside") << "keep me";
    const struct {
        const char *what;
        int (*plant)(const char *path);
        const char *reason;
    } rows[] = {
        {"a FIFO", [](const char *p) { return mkfifo(p, 0644); }, "Lock file is not a file, none saved"},
        {"a folder", [](const char *p) { return mkdir(p, 0755); }, "Lock file is a folder, none saved"},
        {"a link to a file", [](const char *p) { return symlink("../outside", p); }, "Lock file is a link, none saved"},
        {"a link to nothing", [](const char *p) { return symlink("../nowhere", p); }, "Lock file is a link, none saved"},
    };
    choose(5);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        std::error_code ignored;
        fs::remove_all(lock, ignored);
        ASSERT_EQ(r.plant(lock.c_str()), 0);
        tap(XK_F11);
        EXPECT_TRUE(wait_for_message(r.reason, 5000));
        EXPECT_FALSE(fs::exists(in_map("5.map")));
        // Another key between the rows, so that each message is a new one.
        choose(5);
    }
    EXPECT_EQ(text_of(run_dir + "/outside"), "keep me");
    EXPECT_FALSE(fs::exists(run_dir + "/nowhere"));
}

// What can be told before the first byte moves is said on the message line
// at once: no stage screen comes up, and a turn pressed right after the key
// acts, where a screen's second would have dropped it.
TEST_F(walk_saves, a_refusal_known_before_the_first_byte_is_said_at_once)
{
    fs::create_directory(in_map("6.map"));
    std::ofstream(in_map("7.map")) << "short";
    const struct {
        int slot;
        unsigned long key;
        const char *message;
    } rows[] = {
        {6, XK_F11, "Map file is a folder, none saved"},
        {7, XK_F12, "Map file too short, nothing loaded"},
        {8, XK_F12, "No such map file, nothing loaded"},
    };
    bool screen = false;
    auto stage_screen_seen = [&] {
        screen = screen || at(progress_bar_left - 1, progress_bar_bottom - 1) == rgb(progress_bar_edge);
    };
    int facing = north;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.message);
        choose(r.slot);
        x_tap_key(s, r.key, 100);
        tap(XK_Right);
        facing = (facing + 1) % 4;
        EXPECT_TRUE(x_wait_until(s, 3000, [&] {
            if (!x_grab_window(s, &shot))
                return false;
            stage_screen_seen();
            return figures_mismatches(start, facing) == 0;
        })) << "the turn right after the key was dropped";
        x_tap_key(s, r.key, 100);
        EXPECT_TRUE(x_wait_until(s, 3000, [&] {
            if (!x_grab_window(s, &shot))
                return false;
            stage_screen_seen();
            return message_mismatches(r.message) == 0;
        })) << "not said";
        EXPECT_FALSE(screen) << "a stage screen came up";
    }
    EXPECT_TRUE(fs::is_directory(in_map("6.map")));
    EXPECT_EQ(text_of(in_map("7.map")), "short");
}

// The disk fills part-way through a save: the sixth stage's write finds no
// room. The bar stops there, red, with the reason on the stage line, which
// then goes to the message line; no map and no temporary file is left.
class walk_saves_on_a_full_disk : public walk_saves {
  protected:
    walk_saves_on_a_full_disk() { s.environment = slow_disk(50, 5500000); }
};

TEST_F(walk_saves_on_a_full_disk, a_save_that_fails_part_way_shows_its_bar_red_with_the_reason)
{
    choose(9);
    tap(XK_F11);
    const int mid = (progress_bar_bottom + progress_bar_top) / 2;
    ASSERT_TRUE(x_wait_until(s, transfer_timeout_ms, [&] {
        return x_grab_window(s, &shot) && at(progress_bar_left, mid) == rgb(progress_bar_failed);
    })) << "no red bar";
    int red = 0, green = 0;
    for (int x = progress_bar_left; x <= progress_bar_right; ++x) {
        red += at(x, mid) == rgb(progress_bar_failed);
        green += at(x, mid) == rgb(progress_bar_done);
    }
    EXPECT_EQ((progress_bar_right - progress_bar_left + 1) * 6 / map_transfer_stages, red) << "red to the sixth stage";
    EXPECT_EQ(0, green);
    const char *const reason = "Disk full, none saved";
    EXPECT_EQ(0, line_mismatches(reason, draw_text_c, stage_line_x, stage_line_y, -1, 12, stage_line_colour))
        << "the stage line";
    grab_after(300);
    EXPECT_EQ(rgb(progress_bar_failed), at(progress_bar_left, mid)) << "the reason stays up for a second";
    ASSERT_TRUE(wait_for_message(reason, 5000));
    EXPECT_FALSE(fs::exists(in_map("9.map")));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

}  // namespace
