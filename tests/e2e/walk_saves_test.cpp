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
#include "support/seen_bytes.h"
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
    // The save driver, run as another program would save: its last line.
    std::string driver_save(int slot)
    {
        const std::string command = std::string(MAP_SAVE_DRIVER) + " " + run_dir + " " + std::to_string(slot) +
                                    " 1 0 0 0 2>&1";
        FILE *out = popen(command.c_str(), "r");
        std::string last;
        char line[256];
        while (out && fgets(line, sizeof line, out))
            last = line;
        if (out)
            pclose(out);
        return last;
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

// No save writes through a link but the map's own to a file outside map/:
// a link at the .seen file's name, wherever it leads, and a map link that
// names another file of map/ are refused at once, and nothing is written.
TEST_F(walk_saves, a_save_refuses_a_link_at_the_seen_file_and_a_map_link_into_the_map_folder)
{
    choose(3);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 3 saved", transfer_timeout_ms)) << x_program_stderr(s);
    const std::string map_3 = text_of(in_map("3.map")), seen_3 = text_of(in_map("3.seen"));
    std::ofstream(run_dir + "/outside") << "keep me";
    ASSERT_EQ(mkfifo((run_dir + "/fifo").c_str(), 0644), 0);
    std::ofstream(in_map("6.map.lock"));
    const struct {
        int slot;
        const char *link, *names;
        const char *reason;
    } rows[] = {
        {0, "0.seen", "3.map", "map/0.seen is a link, none saved"},
        {1, "1.seen", "../outside", "map/1.seen is a link, none saved"},
        {2, "2.seen", "../fifo", "map/2.seen is a link, none saved"},
        {4, "4.map", "3.map", "Map file links to map/3.map, old map kept"},
        {5, "5.map", "3.seen", "Map file links to map/3.seen, old map kept"},
        {6, "6.map", "6.map.lock", "Map file links to map/6.map.lock, old map kept"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.link);
        ASSERT_EQ(symlink(r.names, in_map(r.link).c_str()), 0);
        choose(r.slot);
        tap(XK_F11);
        EXPECT_TRUE(wait_for_message(r.reason, 5000));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(in_map(r.link))));
    }
    EXPECT_EQ(text_of(in_map("3.map")), map_3);
    EXPECT_EQ(text_of(in_map("3.seen")), seen_3);
    EXPECT_EQ(text_of(run_dir + "/outside"), "keep me");
    EXPECT_TRUE(fs::is_fifo(run_dir + "/fifo"));
    EXPECT_EQ(fs::file_size(in_map("6.map.lock")), 0u);
    EXPECT_FALSE(fs::exists(in_map("0.map")));
    std::vector<std::string> tmp;
    for (const std::string &name : leftovers())
        if (fs::path(name).extension() == ".tmp")
            tmp.push_back(name);
    EXPECT_TRUE(tmp.empty()) << tmp.front();
    choose(3);
    tap(XK_F12);
    EXPECT_TRUE(wait_for_message("Map 3 loaded", transfer_timeout_ms)) << "map 3 and its explored cells, whole";
}

// Bad .seen files, each with its own reason: what can be taken is, the rest
// is named, and the map loads. From one save of slot 2, its .seen changed.
TEST_F(walk_saves, a_bad_seen_file_is_named_for_what_is_wrong_and_the_rest_taken)
{
    choose(2);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 2 saved", transfer_timeout_ms)) << x_program_stderr(s);
    const std::string saved = text_of(in_map("2.seen"));
    // After the header (28 bytes) and the explored cells: the place, then
    // no marks and no notes.
    const size_t place = 28 + 1000000;
    ASSERT_EQ(saved.size(), place + 24 + 4 + 4);
    auto u32 = [](unsigned v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto with_place = [&](unsigned x, unsigned y, unsigned level, unsigned facing) {
        return saved.substr(0, place) + u32(x) + u32(y) + u32(level) + u32(facing) + saved.substr(place + 16);
    };
    auto with_tail = [&](const std::string &tail) { return saved.substr(0, place + 24) + tail; };
    const struct {
        const char *what;
        std::string file;
        const char *message;
    } rows[] = {
        {"the place in the outer wall", with_place(0, 5, 5, 0), "Map 2 loaded; saved place in rock: start cell used"},
        {"the place out of the map", with_place(500, 5, 5, 0),
         "Map 2 loaded; saved place out of the map: start cell used"},
        {"a facing of 4", with_place(start.x, start.y, start.level, 4),
         "Map 2 loaded; saved facing unknown: start cell used"},
        {"a mark of no known kind and one out of the map",
         with_tail(u32(2) + u32(5) + '\x08' + u32(16000000) + '\x01' + u32(0)),
         "Map 2 loaded; left out: 1 bad mark, 1 mark out of the map"},
        {"an empty note", with_tail(u32(0) + u32(1) + u32(7) + '\0'), "Map 2 loaded; left out: 1 empty note"},
        {"cut in the marks", with_tail(u32(3) + u32(5)), "Map 2 loaded; cut short: notes and some marks left out"},
        {"cut in its header", saved.substr(0, 10), "Explored cells: cut short"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        std::ofstream(in_map("2.seen"), std::ios::binary | std::ios::trunc) << r.file;
        choose(2);
        tap(XK_F12);
        EXPECT_TRUE(wait_for_message(r.message, transfer_timeout_ms)) << x_program_stderr(s);
    }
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

// A load holds the slot even where no save made its lock file yet: it
// makes it, and another program's save of the same number, started while
// the load reads, is refused and writes nothing.
class walk_saves_on_a_slow_disk : public walk_saves {
  protected:
    walk_saves_on_a_slow_disk() { s.environment = slow_disk(150); }
};

TEST_F(walk_saves_on_a_slow_disk, a_load_makes_the_lock_file_and_keeps_another_save_out)
{
    choose(2);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 2 saved", transfer_timeout_ms)) << x_program_stderr(s);
    const std::string map_2 = text_of(in_map("2.map"));
    fs::remove(in_map("2.map.lock"));
    tap(XK_F12);
    ASSERT_TRUE(wait_for_stage_screen());
    EXPECT_EQ(driver_save(2), "refused A load of map 2 is under way\n");
    ASSERT_TRUE(wait_for_message("Map 2 loaded", transfer_timeout_ms)) << "its explored cells taken too";
    EXPECT_TRUE(fs::is_regular_file(in_map("2.map.lock")));
    EXPECT_EQ(text_of(in_map("2.map")), map_2);
}

// The disk does not confirm the renames (the folder's flush fails): both
// files are in place, the new .seen beside the new map, and the save says
// the disk did not confirm it. Before it, another program's map and its own
// file beside it stood there.
class walk_saves_unconfirmed : public walk_saves {
  protected:
    walk_saves_unconfirmed()
    {
        s.environment = slow_disk(0);
        s.environment.push_back("UDA_SLOW_DISK_FOLDER_FLUSH_FAILS=1");
    }
};

TEST_F(walk_saves_unconfirmed, a_save_whose_folder_flush_fails_says_so_and_keeps_the_pair_together)
{
    ASSERT_EQ(driver_save(1), "saved \n");
    const std::string old_map = text_of(in_map("1.map"));
    choose(1);
    tap(XK_F11);
    ASSERT_TRUE(wait_for_message("Map 1 saved; the disk did not confirm it", transfer_timeout_ms))
        << x_program_stderr(s);
    const std::string map = text_of(in_map("1.map")), seen = text_of(in_map("1.seen"));
    EXPECT_NE(map, old_map);
    ASSERT_EQ(seen.substr(0, 7), "UDASEEN") << "the driver's file is still there";
    EXPECT_EQ(check_in_seen_file(seen), check_of_map_file(map));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    tap(XK_F12);
    EXPECT_TRUE(wait_for_message("Map 1 loaded", transfer_timeout_ms));
}

}  // namespace
