// The explored cells kept beside a map as the map is kept: written under its
// lock to temporary files of their own that no planted link can redirect,
// tied to the map by its check, refused with the reason that is really
// behind a refusal, and the map's own outcome said whatever became of them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/file_folder.h"
#include "support/map_outcome.h"
#include "support/rock_maps.h"
#include "support/seen_bytes.h"
#include "walk/explored.h"
#include "walk/seen_file.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

namespace fs = std::filesystem;

class map_companion_files : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        ASSERT_TRUE(fs::create_directory("map"));
        make_rock_maps();
        // The walker's place is saved beside the map: a cell it can stand in.
        dungeon_map[cell_index(walker_x, walker_y, walker_level)] = 0;
        forget_explored();
        test_reset_platform();
        test_record_sleeps(true);
        report_map_stages_to(nullptr);
        keep_beside_maps(&seen_companion);
    }
    void TearDown() override
    {
        keep_beside_maps(nullptr);
        test_reset_platform();
        free_rock_maps();
        file_folder_test::TearDown();
    }
    // Names in map/ that a save's temporary files or links could leave.
    static std::vector<std::string> leftovers()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator("map"))
            if (e.path().extension() == ".tmp" || fs::is_symlink(e.symlink_status()))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Links at every name a save may write to, dangling or naming a file
// outside map/: the save neither writes through them nor gives up because
// of them, and they go with the other leftovers.
TEST_F(map_companion_files, no_file_of_a_save_is_written_through_a_link_planted_in_the_map_folder)
{
    put("outside", "keep me");
    const unsigned long pid = GetCurrentProcessId();
    std::vector<std::string> planted = {"map/1.map.tmp", "map/1.seen.tmp"};
    for (unsigned n = 0; n < 100; ++n)
        for (const char *kind : {"map", "seen"})
            planted.push_back("map/1." + std::string(kind) + "." + std::to_string(pid) + "-" + std::to_string(n) +
                              ".tmp");
    for (size_t i = 0; i < planted.size(); ++i)
        ASSERT_EQ(symlink(i % 2 ? "../outside" : "../nowhere", planted[i].c_str()), 0) << planted[i];

    mark_explored(1, 1, 1);
    ASSERT_TRUE(transferred(save_map(1)));
    EXPECT_EQ(get("outside"), "keep me");
    EXPECT_FALSE(fs::exists("nowhere"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("map/1.map")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("map/1.seen")));
    EXPECT_EQ(check_in_seen_file(get("map/1.seen")), check_of_map_file(get("map/1.map")));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// What stands at the lock's name is named, and what became of the old map
// is said; nothing is opened through a link there.
TEST_F(map_companion_files, each_lock_file_that_cannot_be_a_lock_is_named)
{
    enum kind { fifo, folder, link_out, link_dangling, read_only };
    const struct {
        const char *what;
        kind how;
        bool old_map;
        const char *reason;  // null: the save goes through
    } rows[] = {
        {"a FIFO", fifo, false, "Lock file is not a file, none saved"},
        {"a FIFO, an old map there", fifo, true, "Lock file is not a file, old map kept"},
        {"a folder", folder, true, "Lock file is a folder, old map kept"},
        {"a link to a file outside", link_out, true, "Lock file is a link, old map kept"},
        {"a link to nothing", link_dangling, false, "Lock file is a link, none saved"},
        {"read-only", read_only, true, nullptr},
    };
    put("outside", "keep me");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all("map");
        fs::remove("nowhere");
        ASSERT_TRUE(fs::create_directory("map"));
        if (r.old_map)
            put("map/2.map", "old");
        switch (r.how) {
        case fifo: ASSERT_EQ(mkfifo("map/2.map.lock", 0644), 0); break;
        case folder: ASSERT_TRUE(fs::create_directory("map/2.map.lock")); break;
        case link_out: ASSERT_EQ(symlink("../outside", "map/2.map.lock"), 0); break;
        case link_dangling: ASSERT_EQ(symlink("../nowhere", "map/2.map.lock"), 0); break;
        case read_only:
            put("map/2.map.lock", "");
            ASSERT_EQ(chmod("map/2.map.lock", 0444), 0);
            break;
        }
        test_clear_sleeps();
        const map_result saved = save_map(2);
        if (r.reason) {
            EXPECT_EQ(saved.outcome, map_refused);
            EXPECT_STREQ(r.reason, saved.reason);
            EXPECT_EQ(test_sleep_count(), 1) << "said before the first stage";
            EXPECT_EQ(get("map/2.map"), r.old_map ? "old" : "");
        } else {
            EXPECT_TRUE(transferred(saved));
        }
        EXPECT_EQ(get("outside"), "keep me");
        EXPECT_FALSE(fs::exists("nowhere")) << "created through the link";
    }
}

// When only the explored cells cannot take their place, the map is saved
// all the same and the message says so, with the cause. (Every failing call
// of a save is swept in map_fault_sweep_test.)
TEST_F(map_companion_files, the_map_is_saved_when_something_keeps_its_explored_cells_out)
{
    const struct {
        const char *what;
        bool seen_folder;
        const char *reason;
    } rows[] = {
        {"a folder in the way", true, "Map 7 saved; map/7.seen is a folder"},
        {"a read-only file in the way", false, "Map 7 saved; map/7.seen is read-only"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all("map/7.seen");
        if (r.seen_folder) {
            ASSERT_TRUE(fs::create_directory("map/7.seen"));
        } else {
            put("map/7.seen", "old seen");
            ASSERT_EQ(chmod("map/7.seen", 0444), 0);
        }
        fs::remove("map/7.map");
        put("map/7.map", "old");
        const map_result saved = save_map(7);
        EXPECT_EQ(saved.outcome, map_done) << result_text(saved);
        EXPECT_FALSE(saved.companion_kept);
        EXPECT_STREQ(r.reason, saved.companion_reason);
        EXPECT_EQ(fs::file_size("map/7.map"), 15999998u) << "the map is saved";
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        if (!r.seen_folder) {
            EXPECT_EQ(get("map/7.seen"), "old seen");
        }
    }
}

// No file of a save is written through a link but the map's own, and that
// only to a file outside the map folder: a link at the companion's name, or
// a map link to another file of map/, is refused before the first stage,
// and nothing is written.
TEST_F(map_companion_files, a_link_that_would_overwrite_another_file_of_the_map_folder_is_refused)
{
    put("map/0.map", "slot 0's map");
    put("map/0.seen", "slot 0's explored cells");
    put("map/3.seen", "slot 3's explored cells");
    put("map/3.map.lock", "");
    put("outside", "keep me");
    const struct {
        const char *what;
        const char *link;    // in map/
        const char *target;  // what it names, from map/
        const char *reason;
    } rows[] = {
        {"the companion links to another slot's map", "3.seen", "0.map", "map/3.seen is a link, none saved"},
        {"the companion links outside", "3.seen", "../outside", "map/3.seen is a link, none saved"},
        {"the companion links to nothing", "3.seen", "nowhere", "map/3.seen is a link, none saved"},
        {"the map links to another slot's map", "3.map", "0.map", "Map file links to map/0.map, old map kept"},
        {"the map links to another slot's companion", "3.map", "0.seen",
         "Map file links to map/0.seen, old map kept"},
        {"the map links to its own companion", "3.map", "3.seen", "Map file links to map/3.seen, old map kept"},
        {"the map links to its lock", "3.map", "3.map.lock", "Map file links to map/3.map.lock, old map kept"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove("map/3.map");
        fs::remove("map/3.seen");
        if (std::string(r.link) != "3.seen")
            put("map/3.seen", "slot 3's explored cells");
        ASSERT_EQ(symlink(r.target, ("map/" + std::string(r.link)).c_str()), 0);
        test_clear_sleeps();
        const map_result saved = save_map(3);
        EXPECT_EQ(saved.outcome, map_refused);
        EXPECT_STREQ(r.reason, saved.reason);
        EXPECT_EQ(test_sleep_count(), 1) << "said before the first stage";
        EXPECT_EQ(get("map/0.map"), "slot 0's map");
        EXPECT_EQ(get("map/0.seen"), "slot 0's explored cells");
        EXPECT_EQ(get("map/3.map.lock"), "");
        EXPECT_EQ(get("outside"), "keep me");
        EXPECT_FALSE(fs::exists("map/nowhere"));
        EXPECT_TRUE(fs::is_symlink("map/" + std::string(r.link))) << "the link stays";
        if (std::string(r.link) != "3.seen") {
            EXPECT_EQ(get("map/3.seen"), "slot 3's explored cells");
        }
        EXPECT_TRUE(leftovers().size() == 1 && leftovers()[0] == r.link) << leftovers().size();
    }
}

// A map file that is a link that goes nowhere, or round to itself, is
// refused before the first stage, as a load refuses it.
TEST_F(map_companion_files, a_map_file_that_is_a_broken_link_is_refused_before_the_first_stage)
{
    for (const char *target : {"8.map", "../nowhere"}) {
        SCOPED_TRACE(target);
        fs::remove("map/8.map");
        ASSERT_EQ(symlink(target, "map/8.map"), 0);
        test_clear_sleeps();
        const map_result saved = save_map(8);
        EXPECT_EQ(saved.outcome, map_refused);
        EXPECT_STREQ("Map file is a broken link, none saved", saved.reason);
        EXPECT_EQ(test_sleep_count(), 1);
        EXPECT_FALSE(fs::exists("nowhere"));
        test_clear_sleeps();
        EXPECT_EQ(load_map(8).outcome, map_refused);
        EXPECT_EQ(test_sleep_count(), 1);
    }
}

}  // namespace
