// A load reads into the spare maps and trades them for the maps in play
// once every byte is in: whatever the spares were set to, the maps end up
// holding the file and the last cells they had, no buffer is in two
// places, and a load that fails moves nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/testing.h"
#include "support/file_folder.h"
#include "support/map_outcome.h"
#include "support/rock_maps.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

namespace fs = std::filesystem;

class map_spares : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        ASSERT_TRUE(fs::create_directory("map"));
        make_rock_maps();
        test_reset_platform();
        test_record_sleeps(true);
        pace_map_transfers(0, false);
    }
    void TearDown() override
    {
        pace_map_transfers(1000, true);
        test_reset_platform();
        free_rock_maps();  // the maps and the spares, each once (ASan sees a second free)
        file_folder_test::TearDown();
    }
};

// Cells of a pattern of their own in each map.
void fill(unsigned char *map, int seed)
{
    for (int i = 0; i < map_cells; ++i)
        map[i] = static_cast<unsigned char>((i / 7 + seed) % 3 == 0);
}

std::vector<unsigned char> both_maps()
{
    std::vector<unsigned char> both(2 * static_cast<size_t>(map_cells));
    std::copy(dungeon_map, dungeon_map + map_cells, both.begin());
    std::copy(flag_map, flag_map + map_cells, both.begin() + map_cells);
    return both;
}

bool four_apart()
{
    const unsigned char *const four[4] = {dungeon_map, flag_map, spare_dungeon_map, spare_flag_map};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!four[i] || four[i] == four[j])
                return false;
    return true;
}

TEST_F(map_spares, whatever_the_spares_are_a_load_takes_the_file_and_keeps_the_last_cells)
{
    enum start { none, the_maps, the_maps_crossed, one_for_both };
    const struct {
        const char *what;
        start spares;
    } rows[] = {
        {"no spares yet", none},
        {"the spares are the maps in play", the_maps},
        {"each spare is the other map in play", the_maps_crossed},
        {"one buffer for both spares", one_for_both},
    };
    fill(dungeon_map, 0);
    fill(flag_map, 1);
    ASSERT_TRUE(transferred(save_map(2)));
    std::vector<unsigned char> saved = both_maps();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        fill(dungeon_map, 2);
        fill(flag_map, 2);
        dungeon_map[map_cells - 1] = 7;  // no file stores the last cells
        flag_map[map_cells - 1] = 9;
        saved[map_cells - 1] = 7;
        saved[2 * map_cells - 1] = 9;
        // The spares an earlier row's loads left go back first.
        free_map(spare_dungeon_map);
        free_map(spare_flag_map);
        spare_dungeon_map = spare_flag_map = nullptr;
        if (r.spares == the_maps || r.spares == the_maps_crossed) {
            spare_dungeon_map = r.spares == the_maps ? dungeon_map : flag_map;
            spare_flag_map = r.spares == the_maps ? flag_map : dungeon_map;
        } else if (r.spares == one_for_both) {
            spare_dungeon_map = spare_flag_map = new_map();
        }

        ASSERT_TRUE(transferred(load_map(2)));
        EXPECT_TRUE(both_maps() == saved);
        EXPECT_TRUE(four_apart());

        // Again, from the spares the first load left: the maps it replaced.
        fill(dungeon_map, 2);
        dungeon_map[map_cells - 1] = 7;
        ASSERT_TRUE(transferred(load_map(2)));
        EXPECT_TRUE(both_maps() == saved);
        EXPECT_TRUE(four_apart());
    }

    // A load cut short trades nothing and changes no cell of either map.
    fs::resize_file("map/2.map", 15999998 - 1000);
    unsigned char *const before[4] = {dungeon_map, flag_map, spare_dungeon_map, spare_flag_map};
    EXPECT_EQ(load_map(2).outcome, map_refused);
    fs::resize_file("map/2.map", 15999998);
    std::ofstream("map/2.map", std::ios::binary | std::ios::in | std::ios::out).seekp(12000000).put(2);
    EXPECT_EQ(load_map(2).outcome, map_failed);
    const unsigned char *const after[4] = {dungeon_map, flag_map, spare_dungeon_map, spare_flag_map};
    EXPECT_TRUE(std::equal(before, before + 4, after));
    EXPECT_TRUE(both_maps() == saved);
}

}  // namespace
