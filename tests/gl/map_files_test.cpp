// Map files: the layout on disk, save and load in full, and every way a save
// or a load can fail without losing the old file or changing a cell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "shell/progress.h"
#include "uda/compose.h"
#include "shell/render_window.h"
#include "frame/frame_layers.h"
#include "platform/testing.h"
#include "support/files.h"
#include "text_capture.h"
#include "world/map_files.h"
#include "shell/input_state.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

namespace {

constexpr size_t cells = 8000000;
constexpr size_t section = cells - 1;

std::string run_folder;



bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Every byte value, the odd ones too: a file may hold them.
void fill_maps()
{
    for (size_t i = 0; i < cells; ++i) {
        dungeon_map[i] = static_cast<unsigned char>(i % 251);
        flag_map[i] = static_cast<unsigned char>((i * 7 + 3) % 253);
    }
}

// The file that save_map would write for the maps as they are now.
std::vector<unsigned char> expected_file()
{
    std::vector<unsigned char> bytes(dungeon_map, dungeon_map + section);
    bytes.insert(bytes.end(), flag_map, flag_map + section);
    return bytes;
}

// What each progress screen wrote over its frame: the last line drawn
// before the next frame is composed (the frame's own HUD comes first).
std::vector<captured_text> screen_lines()
{
    std::vector<captured_text> lines;
    for (const captured_text &line : captured_text_c()) {
        if (!lines.empty() && lines.back().frame == line.frame)
            lines.back() = line;
        else
            lines.push_back(line);
    }
    return lines;
}

void expect_screens(const char *dungeon, const char *flags, const char *closing)
{
    const std::vector<captured_text> lines = screen_lines();
    ASSERT_EQ(lines.size(), 17u);
    for (size_t i = 0; i < 17; ++i) {
        const char *want = i < 8 ? dungeon : i < 16 ? flags : closing;
        EXPECT_EQ(lines[i].text, want) << "screen " << i;
        EXPECT_EQ(lines[i].x, 20) << "screen " << i;
        EXPECT_EQ(lines[i].y, 100) << "screen " << i;
        EXPECT_EQ(lines[i].r, 255) << "screen " << i;
        EXPECT_EQ(lines[i].g, 255) << "screen " << i;
        EXPECT_EQ(lines[i].b, 0) << "screen " << i;
    }
    ASSERT_EQ(test_sleep_count(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(test_sleep_ms(i), 1000u) << "pause " << i;
}

// The reason is both returned beside the result and shown last.
void expect_reason_shown(const char *reason)
{
    EXPECT_STREQ(map_file_reason, reason);
    ASSERT_FALSE(captured_text_c().empty());
    EXPECT_EQ(captured_text_c().back().text, reason);
    EXPECT_EQ(test_sleep_ms(test_sleep_count() - 1), 1000u) << "the reason stays up for a second";
}

class map_files : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char folder[] = "/tmp/uda_map_test_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        run_folder = folder;
        ASSERT_EQ(chdir(folder), 0);
        ASSERT_EQ(mkdir("map", 0755), 0);

        test_reset_platform();
        test_record_sleeps(true);
        load_start_textures("uda");
        report_map_stages_to([](const char *stage) { show_stage_over(draw_frame, stage); });
        ASSERT_TRUE(open_at_zoom(zoom_factor)) << render_window_error;
        create_frame_layers();
        paint_backdrop();
        dungeon_map = new unsigned char[cells];
        flag_map = new unsigned char[cells];
        fill_maps();
        capture_text_c(true);
    }
    void TearDown() override
    {
        capture_text_c(false);
        close_render_window();
        test_reset_platform();
        std::filesystem::remove_all(run_folder);
    }

    // Snapshot of both maps, to show that a failed load changed nothing.
    std::vector<unsigned char> maps_now() const
    {
        std::vector<unsigned char> both(dungeon_map, dungeon_map + cells);
        both.insert(both.end(), flag_map, flag_map + cells);
        return both;
    }
};

TEST_F(map_files, save_to_a_new_number_writes_both_sections_with_seventeen_screens)
{
    const int frames_before = frame_count;
    EXPECT_TRUE(save_map(7));
    EXPECT_STREQ(map_file_reason, "");

    const std::vector<unsigned char> file = read_file("map/7.map");
    ASSERT_EQ(file.size(), 15999998u);
    EXPECT_TRUE(file == expected_file()) << "dungeon cells 0..7,999,998 then flag cells 0..7,999,998";
    EXPECT_FALSE(exists("map/7.map.tmp"));

    expect_screens("Saving dungeon maps", "Saving flag maps", "Saving variables");
    EXPECT_EQ(frame_count, frames_before + 17) << "each screen composes a fresh frame";
}

TEST_F(map_files, save_writes_the_rest_when_the_platform_takes_less_than_asked)
{
    test_short_writes(333333);
    EXPECT_TRUE(save_map(8));
    const std::vector<unsigned char> file = read_file("map/8.map");
    ASSERT_EQ(file.size(), 15999998u);
    EXPECT_TRUE(file == expected_file());
}

TEST_F(map_files, save_then_load_restores_every_stored_cell)
{
    ASSERT_TRUE(save_map(-3));
    const std::vector<unsigned char> saved = maps_now();
    memset(dungeon_map, 1, cells);
    memset(flag_map, 0, cells);
    dungeon_map[cells - 1] = 77;  // the last cells are not stored
    flag_map[cells - 1] = 88;
    capture_text_c(true);
    test_clear_sleeps();

    EXPECT_TRUE(load_map(-3));
    EXPECT_STREQ(map_file_reason, "");
    EXPECT_EQ(memcmp(dungeon_map, saved.data(), section), 0);
    EXPECT_EQ(memcmp(flag_map, saved.data() + cells, section), 0);
    EXPECT_EQ(dungeon_map[cells - 1], 77);
    EXPECT_EQ(flag_map[cells - 1], 88);
    expect_screens("Loading dungeon maps", "Loading flag maps", "Loading variables");
}

TEST_F(map_files, load_of_a_file_that_is_not_whole_changes_no_cell)
{
    struct row {
        const char *what;
        long file_bytes;  // -1: no file
        const char *fail_call;
        int nth;
        const char *reason;
    };
    const row rows[] = {
        {"missing file", -1, nullptr, 0, "No such map file, nothing loaded"},
        {"empty file", 0, nullptr, 0, "Map file too short, nothing loaded"},
        {"5,000,000 bytes", 5000000, nullptr, 0, "Map file too short, nothing loaded"},
        {"one byte short", 15999997, nullptr, 0, "Map file too short, nothing loaded"},
        {"read fails in the flag section", 15999998, "ReadFile", 10, "Map file unreadable, nothing loaded"},
        {"cannot be opened", 15999998, "CreateFileA", 1, "Cannot open map file, nothing loaded"},
    };
    // A whole file's worth of other bytes, cut to each row's length.
    std::vector<unsigned char> other(15999998);
    for (size_t i = 0; i < other.size(); ++i)
        other[i] = static_cast<unsigned char>(i % 7 + 100);
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove("map/5.map");
        if (r.file_bytes >= 0) {
            ASSERT_TRUE(write_file("map/5.map", std::vector<unsigned char>(other.begin(), other.begin() + r.file_bytes)));
        }
        const std::vector<unsigned char> before = maps_now();
        capture_text_c(true);
        test_clear_sleeps();
        if (r.fail_call)
            test_fail_call(r.fail_call, r.nth);

        EXPECT_FALSE(load_map(5));
        EXPECT_TRUE(maps_now() == before) << "no cell may change";
        expect_reason_shown(r.reason);
        EXPECT_EQ(exists("map/5.map"), r.file_bytes >= 0) << "a load creates no file";
        test_reset_platform();
        test_record_sleeps(true);
    }
}

TEST_F(map_files, failed_save_keeps_the_old_file_byte_for_byte)
{
    struct row {
        const char *what;
        const char *fail_call;
        int nth;
        const char *reason;
    };
    const row rows[] = {
        {"first write", "WriteFile", 1, "Write failed, old map kept"},
        {"write in the middle", "WriteFile", 9, "Write failed, old map kept"},
        {"last write", "WriteFile", 16, "Write failed, old map kept"},
        {"flush", "FlushFileBuffers", 1, "Write failed, old map kept"},
        {"rename over the old file", "MoveFileExA", 1, "Cannot replace map, old one kept"},
        {"temporary file", "CreateFileA", 1, "Cannot create map file, none saved"},
    };
    // An old map of another length and content.
    std::vector<unsigned char> old_file(1234567);
    for (size_t i = 0; i < old_file.size(); ++i)
        old_file[i] = static_cast<unsigned char>(i * 13);
    ASSERT_TRUE(write_file("map/2.map", old_file));
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        capture_text_c(true);
        test_clear_sleeps();
        test_fail_call(r.fail_call, r.nth);

        EXPECT_FALSE(save_map(2));
        EXPECT_TRUE(read_file("map/2.map") == old_file);
        EXPECT_FALSE(exists("map/2.map.tmp")) << "the partial file is removed";
        expect_reason_shown(r.reason);
        test_reset_platform();
        test_record_sleeps(true);
    }
    // A later save goes through and replaces the old file whole.
    EXPECT_TRUE(save_map(2));
    EXPECT_TRUE(read_file("map/2.map") == expected_file());
}

// Saving over a map file keeps what Windows keeps: a read-only file is left
// as it was and the save says why; a saved file keeps the old one's
// permissions; a map that is a link to a file elsewhere stays a link, and
// the file it names gets the new map.
TEST_F(map_files, SaveOverAReadOnlyFileKeepsItAndSaysWhy)
{
    const std::vector<unsigned char> old_file(1000, 7);
    write_file("map/3.map", old_file);
    ASSERT_EQ(chmod("map/3.map", 0444), 0);
    EXPECT_FALSE(save_map(3));
    EXPECT_TRUE(read_file("map/3.map") == old_file);
    EXPECT_FALSE(exists("map/3.map.tmp"));
    expect_reason_shown("Map file is read-only, old one kept");
}

TEST_F(map_files, SaveKeepsThePermissionsAndTheLinkOfTheOldFile)
{
    write_file("map/4.map", std::vector<unsigned char>(10, 1));
    ASSERT_EQ(chmod("map/4.map", 0600), 0);
    ASSERT_TRUE(save_map(4)) << map_file_reason;
    struct stat info;
    ASSERT_EQ(stat("map/4.map", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(read_file("map/4.map") == expected_file());

    ASSERT_EQ(mkdir("kept", 0755), 0);
    write_file("kept/6.map", std::vector<unsigned char>(10, 2));
    ASSERT_EQ(symlink("../kept/6.map", "map/6.map"), 0);
    ASSERT_TRUE(save_map(6)) << map_file_reason;
    EXPECT_TRUE(std::filesystem::is_symlink("map/6.map"));
    EXPECT_TRUE(read_file("kept/6.map") == expected_file());
    EXPECT_FALSE(exists("map/6.map.tmp"));
}

}  // namespace
