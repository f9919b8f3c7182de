// Every file call of a save and of a load made to fail in turn, and the
// process killed at every one of them: n = 1, 2, ... until the transfer
// runs without reaching the nth call, so that no test names a call by its
// number. After each, the map on disk is the old one or the new one in
// full, the explored cells beside it are the ones saved with it or are
// refused by their check, the result says what is on disk, and the next
// save goes through and leaves nothing behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/map_outcome.h"
#include "support/rock_maps.h"
#include "support/seen_bytes.h"
#include "walk/explored.h"
#include "walk/marks.h"
#include "walk/seen_file.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

namespace fs = std::filesystem;

constexpr int slot = 2;
const std::string map_name = "map/2.map", seen_name = "map/2.seen", lock_name = "map/2.map.lock";

// In one read: the sweep reads 16 MB files hundreds of times, and a
// character at a time is most of its run in a build without optimisation.
std::string get(const std::string &name)
{
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in)
        return "";
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void put(const std::string &name, const std::string &content)
{
    std::ofstream(name, std::ios::binary) << content;
}

bool ends_with(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<map_stage> stages;
void record_stage(const map_stage &stage) { stages.push_back(stage); }

// What the program holds that a transfer moves.
struct held {
    std::vector<unsigned char> dungeon, flags, explored;
};

held now_held()
{
    return {std::vector<unsigned char>(dungeon_map, dungeon_map + map_cells),
            std::vector<unsigned char>(flag_map, flag_map + map_cells),
            std::vector<unsigned char>(explored_bits, explored_bits + explored_bytes)};
}

void hold(const held &h)
{
    std::copy(h.dungeon.begin(), h.dungeon.end(), dungeon_map);
    std::copy(h.flags.begin(), h.flags.end(), flag_map);
    std::copy(h.explored.begin(), h.explored.end(), explored_bits);
}

bool holding(const held &h)
{
    return std::equal(h.dungeon.begin(), h.dungeon.end(), dungeon_map) &&
           std::equal(h.flags.begin(), h.flags.end(), flag_map) &&
           std::equal(h.explored.begin(), h.explored.end(), explored_bits);
}

// The map file a save of what is held writes.
std::string file_of(const held &h)
{
    return std::string(h.dungeon.begin(), h.dungeon.end() - 1) + std::string(h.flags.begin(), h.flags.end() - 1);
}

class map_fault_sweep : public ::testing::Test {
  protected:
    fs::path folder, previous;
    held old_state, new_state;
    std::string old_map, old_seen, new_map, new_seen;

    void SetUp() override
    {
        // In memory where there is room: hundreds of saves flush their files.
        const fs::path parent = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        folder = parent / ("uda_sweep_" + std::to_string(getpid()));
        fs::remove_all(folder);
        ASSERT_TRUE(fs::create_directories(folder / "map"));
        previous = fs::current_path();
        fs::current_path(folder);
        test_reset_platform();
        test_record_sleeps(true);
        make_rock_maps();
        forget_marks();
        keep_beside_maps(&seen_companion);
        pace_map_transfers(0, false);
        report_map_stages_to(record_stage);

        // Two maps that differ in every section, the walker's cell open in
        // both, each with explored cells of its own.
        dungeon_map[cell_index(walker_x, walker_y, walker_level)] = 0;
        forget_explored();
        for (int x = 1; x < 150; x += 3)
            dungeon_map[cell_index(x, 7, 9)] = 0;
        flag_map[cell_index(1, 7, 9)] = 1;
        mark_explored(1, 7, 9);
        old_state = now_held();
        for (int x = 2; x < 190; x += 5)
            dungeon_map[cell_index(x, 120, 180)] = 0;
        flag_map[cell_index(2, 120, 180)] = 1;
        mark_explored(2, 120, 180);
        new_state = now_held();
        new_map = file_of(new_state);
        DWORD length = 0;
        const unsigned char *bytes = seen_companion.bytes(check_of_map_file(new_map), &length);
        new_seen.assign(reinterpret_cast<const char *>(bytes), length);

        hold(old_state);
        ASSERT_TRUE(transferred(save_map(slot)));
        old_map = get(map_name);
        old_seen = get(seen_name);
        ASSERT_EQ(old_map, file_of(old_state));
    }
    void TearDown() override
    {
        keep_beside_maps(nullptr);
        report_map_stages_to(nullptr);
        pace_map_transfers(1000, true);
        test_reset_platform();
        free_rock_maps();
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Back to the old map and its explored cells on disk, nothing else.
    void lay_old_pair()
    {
        for (const fs::directory_entry &e : fs::directory_iterator("map"))
            if (e.path().filename() != "2.map.lock")
                fs::remove_all(e.path());
        put(map_name, old_map);
        put(seen_name, old_seen);
    }

    static std::vector<std::string> leftovers()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator("map"))
            if (e.path().extension() == ".tmp" || fs::is_symlink(e.symlink_status()))
                names.push_back(e.path().filename().string());
        return names;
    }

    // The map is old or new in full; the explored cells beside it are the
    // ones saved with it, or another map's, which their check refuses.
    void expect_whole_pair(bool *map_is_new)
    {
        const std::string map = get(map_name);
        ASSERT_TRUE(map == old_map || map == new_map) << "the map is neither the old one nor the new one";
        *map_is_new = map == new_map;
        ASSERT_TRUE(fs::exists(seen_name));
        const std::string seen = get(seen_name);
        ASSERT_TRUE(seen == old_seen || seen == new_seen) << "the explored cells are not whole";
        const bool matches = check_in_seen_file(seen) == check_of_map_file(map);
        EXPECT_EQ(matches, (seen == new_seen) == *map_is_new) << "a pair that does not belong together is not told apart";
    }

    // The next save of the new map goes through and leaves nothing behind:
    // no temporary file, no link, no lock held.
    void expect_next_save_clean()
    {
        test_reset_platform();
        test_record_sleeps(true);
        hold(new_state);
        const map_result next = save_map(slot);
        EXPECT_TRUE(transferred(next));
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        EXPECT_EQ(get(map_name), new_map);
        EXPECT_EQ(get(seen_name), new_seen);
    }

    // The save sweep, with each failing call reporting `error` (0: its usual
    // one): returns the reasons seen, so that the rows can show what the
    // sweep went through.
    std::set<std::string> sweep_save(DWORD error, bool old_there)
    {
        std::set<std::string> reasons;
        for (int n = 1; n < 1000; ++n) {
            SCOPED_TRACE("file call " + std::to_string(n));
            if (old_there) {
                lay_old_pair();
            } else {
                fs::remove(map_name);
                fs::remove(seen_name);
            }
            hold(new_state);
            stages.clear();
            test_fail_file_call(n, error);
            const map_result saved = save_map(slot);
            const char *failed = test_failed_file_call();
            const std::string call = failed ? failed : "";
            SCOPED_TRACE(call + ": " + result_text(saved));
            EXPECT_TRUE(holding(new_state)) << "a save changed what the program holds";

            if (saved.outcome != map_done) {
                if (old_there) {
                    bool map_is_new = true;
                    expect_whole_pair(&map_is_new);
                    EXPECT_FALSE(map_is_new) << "a failed save put its map in place";
                    // Only a folder that cannot be looked at hides the old map.
                    EXPECT_TRUE(ends_with(saved.reason, ", old map kept") ||
                                std::string(saved.reason) == "Map folder unreadable, none saved");
                } else {
                    EXPECT_FALSE(fs::exists(map_name)) << "a failed first save left a map";
                    EXPECT_TRUE(ends_with(saved.reason, ", none saved"));
                }
                if (error == ERROR_DISK_FULL && call == "WriteFile") {
                    EXPECT_TRUE(std::string(saved.reason).rfind("Disk full, ", 0) == 0);
                }
                // Refused before the first stage, said without a screen; part-way, at its stage.
                if (saved.outcome == map_refused) {
                    EXPECT_TRUE(stages.empty());
                } else if (!stages.empty()) {
                    EXPECT_TRUE(stages.back().failed);
                    EXPECT_STREQ(stages.back().text, saved.reason);
                } else {
                    ADD_FAILURE() << "failed part-way without a stage";
                }
            } else {
                EXPECT_EQ(get(map_name), new_map) << "a save said done with another map on disk";
                if (saved.companion_kept) {
                    EXPECT_EQ(get(seen_name), new_seen);
                } else {
                    EXPECT_TRUE(std::string(saved.companion_reason).rfind("Map 2 saved", 0) == 0);
                    if (old_there) {
                        bool map_is_new = false;
                        expect_whole_pair(&map_is_new);
                    }
                }
                if (saved.reason[0] != '\0') {
                    EXPECT_STREQ(saved.reason, "Map 2 saved; the disk did not confirm it");
                }
            }
            reasons.insert(std::string(outcome_name(saved.outcome)) + ": " + saved.reason + " / " +
                           saved.companion_reason);
            expect_next_save_clean();
            if (!failed) {
                EXPECT_TRUE(transferred(saved)) << "no call failed, yet the save did not go through";
                break;
            }
        }
        return reasons;
    }

    static bool any_of(const std::set<std::string> &reasons, const std::string &part)
    {
        for (const std::string &r : reasons)
            if (r.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(map_fault_sweep, a_save_failing_at_any_file_call_keeps_the_old_map_or_puts_the_new_pair_in_place)
{
    const struct {
        const char *what;
        DWORD error;
        bool old_there;
        std::vector<std::string> seen;  // reasons the sweep must have met on its way
    } rows[] = {
        {"over an old map, each call's usual error", 0, true,
         {"refused: ", "failed part-way: Write failed, old map kept", "Map 2 saved but not its explored cells",
          "done: Map 2 saved; the disk did not confirm it"}},
        {"over an old map, a full disk", ERROR_DISK_FULL, true,
         {"failed part-way: Disk full, old map kept", "Map 2 saved; explored cells: disk full"}},
        {"a first save", 0, false, {"failed part-way: Write failed, none saved"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        const std::set<std::string> reasons = sweep_save(r.error, r.old_there);
        for (const std::string &part : r.seen)
            EXPECT_TRUE(any_of(reasons, part)) << "the sweep never met " << part;
    }
}

TEST_F(map_fault_sweep, a_load_failing_at_any_file_call_changes_nothing_or_takes_the_whole_map)
{
    hold(new_state);
    ASSERT_TRUE(transferred(save_map(slot)));
    std::set<std::string> reasons;
    for (int n = 1; n < 1000; ++n) {
        SCOPED_TRACE("file call " + std::to_string(n));
        hold(old_state);
        stages.clear();
        test_fail_file_call(n);
        const map_result loaded = load_map(slot);
        const char *failed = test_failed_file_call();
        SCOPED_TRACE(std::string(failed ? failed : "") + ": " + result_text(loaded));
        if (loaded.outcome != map_done) {
            EXPECT_TRUE(holding(old_state)) << "a failed load changed what the program holds";
            EXPECT_TRUE(ends_with(loaded.reason, ", nothing loaded"));
            EXPECT_EQ(stages.empty(), loaded.outcome == map_refused);
        } else {
            held with_old_explored = new_state;
            with_old_explored.explored = old_state.explored;
            EXPECT_TRUE(holding(loaded.companion_kept ? new_state : with_old_explored))
                << "the maps are not the file's, or the explored cells came in part";
        }
        reasons.insert(std::string(outcome_name(loaded.outcome)) + ": " + loaded.reason + " / " +
                       loaded.companion_reason);
        EXPECT_EQ(get(map_name), new_map) << "a load changed the map file";
        EXPECT_EQ(get(seen_name), new_seen);
        // Whatever happened, the lock is let go: a save could take it now.
        test_reset_platform();
        test_record_sleeps(true);
        HANDLE lock = CreateFileA(".\\map\\2.map.lock", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(lock, INVALID_HANDLE_VALUE) << "the lock is still held";
        CloseHandle(lock);
        EXPECT_TRUE(leftovers().empty());
        if (!failed) {
            EXPECT_TRUE(transferred(loaded));
            break;
        }
    }
    for (const char *part : {"failed part-way: Map file unreadable, nothing loaded", "Cannot read explored cells",
                             "refused: "})
        EXPECT_TRUE(any_of(reasons, part)) << "the sweep never met " << part;
}

// The saving or loading process killed at each file call in turn, as a
// crash or a kill -9 would stop it there.
TEST_F(map_fault_sweep, a_process_killed_at_any_file_call_leaves_a_whole_pair_and_nothing_a_save_cannot_clear)
{
    hold(new_state);
    ASSERT_TRUE(transferred(save_map(slot)));
    const std::string saved_map = get(map_name);
    for (bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving" : "loading");
        int kills = 0;
        for (int n = 1; n < 1000; ++n) {
            SCOPED_TRACE("killed at file call " + std::to_string(n));
            if (saving)
                lay_old_pair();
            hold(old_state);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                test_kill_at_file_call(n);
                hold(saving ? new_state : old_state);
                const map_result r = saving ? save_map(slot) : load_map(slot);
                _exit(r.outcome == map_done ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (saving) {
                bool map_is_new = false;
                expect_whole_pair(&map_is_new);
            } else {
                EXPECT_EQ(get(map_name), saved_map) << "a load changed the map file";
            }
            expect_next_save_clean();
            if (!killed) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                break;
            }
            ++kills;
        }
        EXPECT_GT(kills, 10) << "the sweep killed at too few calls to have covered the transfer";
    }
}

}  // namespace
