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
#include "support/rock_maps.h"
#include "support/seen_bytes.h"
#include "walk/explored.h"
#include "walk/seen_file.h"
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
    ASSERT_TRUE(save_map(1)) << map_file_reason;
    EXPECT_STREQ("", map_companion_reason);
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
        {"a FIFO, an old map there", fifo, true, "Lock file is not a file, old one kept"},
        {"a folder", folder, true, "Lock file is a folder, old one kept"},
        {"a link to a file outside", link_out, true, "Lock file is a link, old one kept"},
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
        const bool saved = save_map(2);
        if (r.reason) {
            EXPECT_FALSE(saved);
            EXPECT_STREQ(r.reason, map_file_reason);
            EXPECT_EQ(test_sleep_count(), 1) << "said before the first stage";
            EXPECT_EQ(get("map/2.map"), r.old_map ? "old" : "");
        } else {
            EXPECT_TRUE(saved) << map_file_reason;
        }
        EXPECT_EQ(get("outside"), "keep me");
        EXPECT_FALSE(fs::exists("nowhere")) << "created through the link";
    }
}

// When only the explored cells fail, the map is saved all the same and the
// message says so, with the cause.
TEST_F(map_companion_files, the_map_is_saved_when_only_its_explored_cells_fail_and_the_reason_says_so)
{
    put("map/7.map", "old");
    const struct {
        const char *what;
        const char *fail_call;
        int nth;
        DWORD error;
        bool seen_folder, seen_read_only;
        const char *reason;
    } rows[] = {
        // Sixteen chunks of the map, then the explored cells.
        {"a full disk", "WriteFile", 17, ERROR_DISK_FULL, false, false, "Map 7 saved; explored cells: disk full"},
        {"a failed write", "WriteFile", 17, 0, false, false, "Map 7 saved but not its explored cells"},
        {"a failed flush", "FlushFileBuffers", 2, 0, false, false, "Map 7 saved but not its explored cells"},
        {"a failed move into place", "MoveFileExA", 2, 0, false, false, "Map 7 saved but not its explored cells"},
        {"a folder in the way", nullptr, 0, 0, true, false, "Map 7 saved; map/7.seen is a folder"},
        {"a read-only file in the way", nullptr, 0, 0, false, true, "Map 7 saved; map/7.seen is read-only"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all("map/7.seen");
        if (r.seen_folder) {
            ASSERT_TRUE(fs::create_directory("map/7.seen"));
        }
        if (r.seen_read_only) {
            put("map/7.seen", "old seen");
            ASSERT_EQ(chmod("map/7.seen", 0444), 0);
        }
        fs::remove("map/7.map");
        put("map/7.map", "old");
        if (r.fail_call)
            test_fail_call_with(r.fail_call, r.nth, r.error);
        EXPECT_TRUE(save_map(7)) << map_file_reason;
        EXPECT_STREQ(r.reason, map_companion_reason);
        EXPECT_EQ(fs::file_size("map/7.map"), 15999998u) << "the map is saved";
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        if (r.seen_read_only) {
            EXPECT_EQ(get("map/7.seen"), "old seen");
        }
        test_reset_platform();
        test_record_sleeps(true);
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
        EXPECT_FALSE(save_map(8));
        EXPECT_STREQ("Map file is a broken link, none saved", map_file_reason);
        EXPECT_EQ(test_sleep_count(), 1);
        EXPECT_FALSE(fs::exists("nowhere"));
        test_clear_sleeps();
        EXPECT_FALSE(load_map(8));
        EXPECT_EQ(test_sleep_count(), 1);
    }
}

}  // namespace
