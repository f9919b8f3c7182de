// Saves of map files in several processes at once, some of them killed: the
// map file always holds one whole map that one saver wrote, each saver's
// last line is true for what happened to its save, and what a killed saver
// left behind goes with the next save. The savers are map_save_driver
// processes in a run folder of their own.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/race_maps.h"
#include "world/map_files.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t cells = 8000000;
constexpr size_t section = cells - 1;
constexpr int pause_ms = 15;  // per screen: a save takes about a quarter second

struct saver {
    pid_t pid = -1;
    int to = -1;    // its standard input: a byte lets a held saver go on
    int from = -1;  // its standard output
    std::string out;
    int pattern = 0;
};

class map_save_race : public ::testing::Test {
  protected:
    fs::path folder;

    void SetUp() override
    {
        char pattern[] = "/tmp/uda_save_race_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_TRUE(fs::create_directory(folder / "map"));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // kill_at_move >= 0: the saver keeps a file beside the map, and dies at
    // that MoveFileExA of its save (0: none).
    saver start(int number, int pattern, int hold_at = 0, int kill_at_move = -1)
    {
        saver s;
        s.pattern = pattern;
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return s;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {MAP_SAVE_DRIVER, folder.string(), std::to_string(number),
                                         std::to_string(pattern), std::to_string(pause_ms), std::to_string(hold_at)};
        if (kill_at_move >= 0)
            args.push_back(std::to_string(kill_at_move));
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&s.pid, MAP_SAVE_DRIVER, &actions, nullptr, argv.data(), environ) != 0)
            s.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        s.to = in[1];
        s.from = out[0];
        return s;
    }

    // Reads the saver's output until it holds the text, or the saver ends.
    static bool wait_for(saver &s, const std::string &text)
    {
        while (s.out.find(text) == std::string::npos) {
            pollfd p = {s.from, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = read(s.from, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            s.out.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    static void go_on(saver &s) { EXPECT_EQ(write(s.to, "g", 1), 1); }

    static void kill_now(saver &s)
    {
        kill(s.pid, SIGKILL);
        int status = 0;
        waitpid(s.pid, &status, 0);
        close(s.to);
        close(s.from);
    }

    // Its last line: "saved " or "refused <reason>".
    static std::string finish(saver &s)
    {
        wait_for(s, "\nsaved");
        while (true) {
            char buffer[256];
            const ssize_t n = read(s.from, buffer, sizeof buffer);
            if (n <= 0)
                break;
            s.out.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        waitpid(s.pid, &status, 0);
        close(s.to);
        close(s.from);
        const size_t start = s.out.find_last_of('\n', s.out.size() - 2);
        std::string last = s.out.substr(start == std::string::npos ? 0 : start + 1);
        if (!last.empty() && last.back() == '\n')
            last.pop_back();
        const bool status_agrees = WIFEXITED(status) && WEXITSTATUS(status) == (last.rfind("saved", 0) == 0 ? 0 : 1);
        return status_agrees ? last : "exit status " + std::to_string(status) + " after: " + last;
    }

    std::vector<unsigned char> map_file(int number) const
    {
        std::ifstream in(folder / "map" / (std::to_string(number) + ".map"), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    static std::string text_of(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<std::string> temp_files() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(folder / "map"))
            if (e.path().extension() == ".tmp")
                names.push_back(e.path().filename().string());
        return names;
    }
};

std::vector<unsigned char> saved_by(int pattern)
{
    std::vector<unsigned char> bytes(2 * section);
    for (size_t i = 0; i < section; ++i) {
        bytes[i] = race_dungeon_cell(pattern, i);
        bytes[section + i] = race_flag_cell(pattern, i);
    }
    return bytes;
}

const std::string refused_4 = "refused Another save of map 4 is under way";

// The second saver of map 4 comes at several points of the first one's save.
TEST_F(map_save_race, a_second_save_of_one_number_is_refused_or_follows_and_the_file_stays_whole)
{
    enum when { same_moment, in_the_dungeon_section, in_the_flag_section, at_the_last_screen, after_the_rename };
    const struct {
        const char *what;
        when second_starts;
    } rows[] = {
        {"both at once", same_moment},
        {"second at the first's 3rd screen", in_the_dungeon_section},
        {"second at the first's 12th screen", in_the_flag_section},
        {"second while the first waits to rename", at_the_last_screen},
        {"second after the first has saved", after_the_rename},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ignored;
        fs::remove(folder / "map" / "4.map", ignored);
        const int hold = row.second_starts == in_the_dungeon_section ? 3
                         : row.second_starts == in_the_flag_section   ? 12
                         : row.second_starts == at_the_last_screen    ? 17
                                                                      : 0;
        saver first = start(4, 1, hold);
        ASSERT_GT(first.pid, 0);
        std::string first_result;
        if (hold != 0) {
            ASSERT_TRUE(wait_for(first, "screen " + std::to_string(hold) + " "));
        }
        if (row.second_starts == after_the_rename)
            first_result = finish(first);
        saver second = start(4, 2);
        ASSERT_GT(second.pid, 0);
        if (hold != 0) {
            // The second one's answer comes while the first still holds the map.
            const std::string second_result = finish(second);
            EXPECT_EQ(second_result, refused_4);
            go_on(first);
        }
        const std::string second_result = hold != 0 ? refused_4 : finish(second);
        if (first_result.empty())
            first_result = finish(first);

        const std::vector<unsigned char> file = map_file(4);
        if (row.second_starts == same_moment) {
            // Either may win; the other says why it did not.
            const bool first_won = first_result == "saved ";
            EXPECT_EQ(first_won ? second_result : first_result, refused_4);
            EXPECT_EQ(first_won ? first_result : second_result, "saved ");
            EXPECT_TRUE(file == saved_by(first_won ? 1 : 2)) << "the winner's map, whole";
        } else if (row.second_starts == after_the_rename) {
            EXPECT_EQ(first_result, "saved ");
            EXPECT_EQ(second_result, "saved ");
            EXPECT_TRUE(file == saved_by(2)) << "the later save replaced the earlier whole";
        } else {
            EXPECT_EQ(first_result, "saved ");
            EXPECT_TRUE(file == saved_by(1)) << "the first saver's map, whole";
        }
        EXPECT_TRUE(temp_files().empty());
    }
}

// A saver killed at any screen leaves the old map whole and holds nothing:
// the next save of the number goes through and removes its temporary file.
TEST_F(map_save_race, a_killed_save_keeps_the_old_map_and_blocks_no_later_save)
{
    saver old = start(4, 3);
    ASSERT_EQ(finish(old), "saved ");
    for (int kill_at : {1, 6, 9, 16, 17}) {
        SCOPED_TRACE("killed at screen " + std::to_string(kill_at));
        saver killed = start(4, 1, kill_at);
        ASSERT_TRUE(wait_for(killed, "screen " + std::to_string(kill_at) + " "));
        kill_now(killed);
        EXPECT_TRUE(map_file(4) == saved_by(3)) << "the old map, whole";
        // Each save starts by removing what the one before it left.
        EXPECT_EQ(temp_files().size(), 1u) << "the killed save's file is still there, and only that";
    }
    saver next = start(4, 2);
    EXPECT_EQ(finish(next), "saved ");
    EXPECT_TRUE(map_file(4) == saved_by(2));
    EXPECT_TRUE(temp_files().empty());
}

// Killed between putting the map in place and its companion: the new map
// is whole, the companion there is still the old map's (so its check tells
// it from the new one's), and the half of the save that did not land goes
// with the next save.
TEST_F(map_save_race, a_save_killed_between_the_map_and_its_companion_leaves_the_old_companion_to_be_told_apart)
{
    saver first = start(4, 3, 0, 0);
    ASSERT_EQ(finish(first), "saved ");
    const std::string old_companion = text_of(folder / "map" / "4.seen");
    ASSERT_EQ(old_companion.rfind("driver ", 0), 0u);

    saver killed = start(4, 1, 0, 2);
    int status = 0;
    ASSERT_EQ(waitpid(killed.pid, &status, 0), killed.pid);
    close(killed.to);
    close(killed.from);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_TRUE(map_file(4) == saved_by(1)) << "the new map, whole";
    EXPECT_EQ(text_of(folder / "map" / "4.seen"), old_companion) << "the old map's companion";
    const std::vector<unsigned char> now = map_file(4);
    char named[64];
    snprintf(named, sizeof named, "driver %llx\n",
             static_cast<unsigned long long>(map_check_of_file_bytes(now.data(), now.size())));
    EXPECT_NE(old_companion, named) << "the checks of the two maps differ";
    std::vector<std::string> left = temp_files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("4.seen.", 0), 0u) << left[0];

    saver next = start(5, 2);
    EXPECT_EQ(finish(next), "saved ");
    EXPECT_TRUE(temp_files().empty()) << "the dead save's companion goes with the next save";
}

// Leftovers go with a save of another number, but a save under way keeps its
// temporary file and finishes.
TEST_F(map_save_race, leftovers_go_with_any_later_save_and_a_running_save_keeps_its_file)
{
    saver running = start(4, 2, 5);
    ASSERT_TRUE(wait_for(running, "screen 5 "));
    saver dead = start(5, 1, 4);
    ASSERT_TRUE(wait_for(dead, "screen 4 "));
    kill_now(dead);
    std::ofstream(folder / "map" / "2.map.tmp") << "an older program's leftover";
    std::ofstream(folder / "map" / "notes.tmp") << "not a save's";
    ASSERT_EQ(temp_files().size(), 4u) << "the save of map 5 left map 4's running save alone";

    saver other = start(6, 3);
    EXPECT_EQ(finish(other), "saved ");
    std::vector<std::string> left = temp_files();
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind("4.map.", 0), 0u) << "the running save's file stays: " << left[0];
    EXPECT_EQ(left[1], "notes.tmp");

    go_on(running);
    EXPECT_EQ(finish(running), "saved ");
    EXPECT_TRUE(map_file(4) == saved_by(2));
    // The killed number saves again: its lock file was left behind, unheld.
    saver again = start(5, 1);
    EXPECT_EQ(finish(again), "saved ");
    EXPECT_TRUE(map_file(5) == saved_by(1));
}

}  // namespace
