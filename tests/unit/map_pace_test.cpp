// Transfers at the disk's pace, as uda_walk makes them: every stage shown as
// it begins and no pause between them, a refusal found before the first
// stage returned alone (no screen, no pause), and a failure part-way still
// shown, failed, at the stage it happened in, for a second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/file_folder.h"
#include "support/map_outcome.h"
#include "support/rock_maps.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

namespace fs = std::filesystem;

struct shown_stage {
    std::string text;
    int number;
    bool failed;
};
std::vector<shown_stage> shown;

void record_stage(const map_stage &stage)
{
    shown.push_back({stage.text, stage.number, stage.failed});
}

class map_pace : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        ASSERT_TRUE(fs::create_directory("map"));
        make_rock_maps();
        test_reset_platform();
        test_record_sleeps(true);
        report_map_stages_to(record_stage);
        pace_map_transfers(0, false);
        shown.clear();
    }
    void TearDown() override
    {
        pace_map_transfers(1000, true);
        report_map_stages_to(nullptr);
        test_reset_platform();
        free_rock_maps();
        file_folder_test::TearDown();
    }
    // The screens shown so far, each stage once, numbered 1, 2, ... in order.
    static void expect_stages_in_order(size_t count)
    {
        ASSERT_EQ(shown.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(shown[i].number, static_cast<int>(i) + 1) << "screen " << i;
            EXPECT_FALSE(shown[i].failed) << "screen " << i;
        }
    }
};

TEST_F(map_pace, a_save_and_a_load_show_every_stage_and_never_pause)
{
    dungeon_map[cell_index(5, 6, 7)] = 0;
    ASSERT_TRUE(transferred(save_map(2)));
    expect_stages_in_order(map_transfer_stages);
    EXPECT_EQ(shown.back().text, "Saving variables");
    EXPECT_EQ(fs::file_size("map/2.map"), 15999998u);

    shown.clear();
    dungeon_map[cell_index(5, 6, 7)] = 1;
    ASSERT_TRUE(transferred(load_map(2)));
    expect_stages_in_order(map_transfer_stages);
    EXPECT_EQ(shown.back().text, "Loading variables");
    EXPECT_EQ(dungeon_map[cell_index(5, 6, 7)], 0);
    EXPECT_EQ(test_sleep_total(), 0u) << "a pause at the disk's pace";
}

TEST_F(map_pace, a_refusal_before_the_first_stage_gets_no_screen_and_no_pause)
{
    ASSERT_TRUE(fs::create_directory("map/1.map"));
    put("map/3.map", "short");
    const struct {
        const char *what;
        map_result (*transfer)(int);
        int number;
        const char *reason;
    } rows[] = {
        {"a save onto a folder", save_map, 1, "Map file is a folder, none saved"},
        {"a load of a short file", load_map, 3, "Map file too short, nothing loaded"},
        {"a load of no file", load_map, 4, "No such map file, nothing loaded"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        shown.clear();
        const map_result result = r.transfer(r.number);
        EXPECT_EQ(result.outcome, map_refused);
        EXPECT_STREQ(result.reason, r.reason);
        EXPECT_TRUE(shown.empty()) << shown.front().text;
    }
    EXPECT_EQ(test_sleep_total(), 0u);
}

// The sixth write and the fourth read fail: the screens go up to that stage,
// and the last one is the failure's, the one pause, of a second.
TEST_F(map_pace, a_failure_part_way_is_shown_at_its_stage_for_a_second)
{
    ASSERT_TRUE(transferred(save_map(5)));
    const struct {
        const char *what;
        map_result (*transfer)(int);
        const char *call;
        int nth;
        DWORD error;
        const char *reason;
    } rows[] = {
        {"a disk that fills", save_map, "WriteFile", 6, ERROR_HANDLE_DISK_FULL, "Disk full, old map kept"},
        {"a read that fails", load_map, "ReadFile", 4, ERROR_READ_FAULT, "Map file unreadable, nothing loaded"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        shown.clear();
        test_clear_sleeps();
        test_fail_call_with(r.call, r.nth, r.error);
        const map_result result = r.transfer(5);
        EXPECT_EQ(result.outcome, map_failed);
        EXPECT_STREQ(result.reason, r.reason);
        ASSERT_EQ(shown.size(), static_cast<size_t>(r.nth) + 1);
        for (int i = 0; i < r.nth; ++i)
            EXPECT_FALSE(shown[i].failed) << "screen " << i;
        EXPECT_TRUE(shown.back().failed);
        EXPECT_EQ(shown.back().number, r.nth) << "the stage it failed in";
        EXPECT_EQ(shown.back().text, r.reason);
        EXPECT_EQ(test_sleep_total(), 1000u);
        EXPECT_EQ(test_sleep_ms(test_sleep_count() - 1), 1000u) << "the pause is the failure's";
    }
    EXPECT_EQ(fs::file_size("map/5.map"), 15999998u) << "the old map kept";
}

}  // namespace
