// A map and the explored cells kept beside it, through the Win32 calls
// alone, so that it runs on Windows (under Wine) as on our layer: the
// explored cells tied to the map they were saved with, and the lock that a
// save holds alone and loads share, each refusal said before any stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

std::vector<map_stage> stages;

void record_stage(const map_stage &stage) { stages.push_back(stage); }

class map_lock : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        ASSERT_TRUE(fs::create_directory("map"));
        make_rock_maps();
        // The walker's place is saved beside the map: a cell it can stand in.
        dungeon_map[cell_index(walker_x, walker_y, walker_level)] = 0;
        forget_explored();
        pace_map_transfers(0, true);
        report_map_stages_to(record_stage);
        keep_beside_maps(&seen_companion);
        stages.clear();
    }
    void TearDown() override
    {
        keep_beside_maps(nullptr);
        report_map_stages_to(nullptr);
        pace_map_transfers(1000, true);
        free_rock_maps();
        file_folder_test::TearDown();
    }
};

TEST_F(map_lock, a_save_keeps_the_explored_cells_tied_to_the_map_and_a_load_takes_them_back)
{
    dungeon_map[cell_index(10, 20, 30)] = 0;
    mark_explored(10, 20, 30);
    ASSERT_TRUE(transferred(save_map(3)));
    EXPECT_EQ(stages.size(), static_cast<size_t>(map_transfer_stages));
    const std::string seen = get("map/3.seen");
    ASSERT_EQ(seen.size(), 1000060u);
    EXPECT_EQ(check_in_seen_file(seen), check_of_map_file(get("map/3.map"))) << "the check of the map saved beside it";

    forget_explored();
    ASSERT_TRUE(transferred(load_map(3)));
    EXPECT_TRUE(cell_explored(10, 20, 30));

    // Beside another map, or missing: the map loads, the explored cells stay
    // as they were, and the reason says why.
    put("map/4.seen", seen);
    dungeon_map[cell_index(11, 20, 30)] = 0;
    ASSERT_TRUE(transferred(save_map(5)));
    ASSERT_TRUE(fs::copy_file("map/5.map", "map/4.map"));
    forget_explored();
    map_result loaded = load_map(4);
    EXPECT_EQ(loaded.outcome, map_done) << result_text(loaded);
    EXPECT_FALSE(loaded.companion_kept);
    EXPECT_STREQ("Explored cells of another map: ignored", loaded.companion_reason);
    EXPECT_FALSE(cell_explored(10, 20, 30));
    fs::remove("map/4.seen");
    loaded = load_map(4);
    EXPECT_EQ(loaded.outcome, map_done) << result_text(loaded);
    EXPECT_STREQ("No explored cells kept", loaded.companion_reason);
}

// A load and a save of one number keep each other out, and say which is
// under way, at once; loads let each other in.
TEST_F(map_lock, a_load_during_a_save_of_the_same_map_is_refused_at_once_and_the_other_way_round)
{
    ASSERT_TRUE(transferred(save_map(6)));
    const struct {
        const char *what;
        DWORD share;  // the lock as a save holds it (0) or a load (FILE_SHARE_READ)
        bool save;
        const char *reason;
    } rows[] = {
        {"a load while a save runs", 0, false, "A save of map 6 is under way"},
        {"a save while a save runs", 0, true, "Another save of map 6 is under way"},
        {"a save while a load runs", FILE_SHARE_READ, true, "A load of map 6 is under way"},
        {"a load while a load runs", FILE_SHARE_READ, false, nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        HANDLE held = CreateFileA(".\\map\\6.map.lock", GENERIC_READ, r.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        stages.clear();
        const map_result result = r.save ? save_map(6) : load_map(6);
        if (r.reason) {
            EXPECT_EQ(result.outcome, map_refused);
            EXPECT_STREQ(r.reason, result.reason);
            ASSERT_EQ(stages.size(), 1u) << "said at once";
            EXPECT_TRUE(stages[0].failed && stages[0].number == 0);
        } else {
            EXPECT_TRUE(transferred(result));
        }
        CloseHandle(held);
    }
}

// A refusal found before the first stage is only returned when the caller
// says so (the walk says it on its message line at once); one part-way
// still gets its screen.
TEST_F(map_lock, a_refusal_found_at_once_gets_a_screen_only_when_asked)
{
    ASSERT_TRUE(fs::create_directory("map/2.map"));
    pace_map_transfers(0, false);
    EXPECT_STREQ("Map file is a folder, none saved", save_map(2).reason);
    EXPECT_TRUE(stages.empty());
    const map_result loaded = load_map(2);
    EXPECT_EQ(loaded.outcome, map_refused);
    EXPECT_STREQ("Map file is a folder, nothing loaded", loaded.reason);
    EXPECT_TRUE(stages.empty());
    pace_map_transfers(0, true);
    EXPECT_EQ(save_map(2).outcome, map_refused);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_TRUE(stages[0].failed);
}

}  // namespace
