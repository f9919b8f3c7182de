// Map files: the layout on disk, save and load in full, and every way a save
// or a load can fail without losing the old file or changing a cell.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "support/map_outcome.h"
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

// Cells of both kinds, in patterns that tell the maps and their places apart.
void fill_maps()
{
    for (size_t i = 0; i < cells; ++i) {
        dungeon_map[i] = static_cast<unsigned char>(i % 3 == 0);
        flag_map[i] = static_cast<unsigned char>((i * 7 + 3) % 5 == 0);
    }
}

// The temporary files in map/: none once a save has ended, however it ended.
std::vector<std::string> temp_files()
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry &e : std::filesystem::directory_iterator("map"))
        if (e.path().extension() == ".tmp")
            names.push_back(e.path().filename().string());
    return names;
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

// The reason is both returned in the result and shown last.
void expect_reason_shown(const map_result &result, const char *reason)
{
    EXPECT_NE(result.outcome, map_done);
    EXPECT_STREQ(result.reason, reason);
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
        report_map_stages_to(capturing_stage_screen);
        ASSERT_TRUE(open_at_zoom("UDA", zoom_factor)) << render_window_error;
        create_frame_layers();
        paint_backdrop();
        dungeon_map = new_map();
        flag_map = new_map();
        fill_maps();
        capture_text_c(true);
    }
    void TearDown() override
    {
        capture_text_c(false);
        close_render_window();
        test_reset_platform();
        free_maps();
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
    EXPECT_TRUE(transferred(save_map(7)));

    const std::vector<unsigned char> file = read_file("map/7.map");
    ASSERT_EQ(file.size(), 15999998u);
    EXPECT_TRUE(file == expected_file()) << "dungeon cells 0..7,999,998 then flag cells 0..7,999,998";
    EXPECT_TRUE(temp_files().empty());

    expect_screens("Saving dungeon maps", "Saving flag maps", "Saving variables");
    EXPECT_EQ(frame_count, frames_before + 17) << "each screen composes a fresh frame";
}

TEST_F(map_files, save_writes_the_rest_when_the_platform_takes_less_than_asked)
{
    test_short_writes(333333);
    EXPECT_TRUE(transferred(save_map(8)));
    const std::vector<unsigned char> file = read_file("map/8.map");
    ASSERT_EQ(file.size(), 15999998u);
    EXPECT_TRUE(file == expected_file());
}

TEST_F(map_files, save_then_load_restores_every_stored_cell)
{
    ASSERT_TRUE(transferred(save_map(-3)));
    const std::vector<unsigned char> saved = maps_now();
    memset(dungeon_map, 1, cells);
    memset(flag_map, 0, cells);
    dungeon_map[cells - 1] = 77;  // the last cells are not stored
    flag_map[cells - 1] = 88;
    capture_text_c(true);
    test_clear_sleeps();

    EXPECT_TRUE(transferred(load_map(-3)));
    EXPECT_EQ(memcmp(dungeon_map, saved.data(), section), 0);
    EXPECT_EQ(memcmp(flag_map, saved.data() + cells, section), 0);
    EXPECT_EQ(dungeon_map[cells - 1], 77);
    EXPECT_EQ(flag_map[cells - 1], 88);
    expect_screens("Loading dungeon maps", "Loading flag maps", "Loading variables");
}

TEST_F(map_files, load_of_a_file_that_is_not_a_saved_map_changes_no_cell_and_says_why)
{
    enum kind { none, bytes, bad_cell, fifo, device, folder, no_map_folder };
    struct row {
        const char *what;
        kind how;
        long file_bytes;     // the file's length, for bytes and bad_cell
        long bad_at;         // bad_cell: where a 2 stands
        const char *reason;
        int pauses;          // pauses before the reason's: the screens that went by
    };
    const long whole = 15999998;
    const row rows[] = {
        {"missing file", none, 0, 0, "No such map file, nothing loaded", 0},
        {"no map folder", no_map_folder, 0, 0, "No map folder, nothing loaded", 0},
        {"a folder in its place", folder, 0, 0, "Map file is a folder, nothing loaded", 0},
        {"a FIFO with no writer", fifo, 0, 0, "Not a regular file, nothing loaded", 0},
        {"a link to /dev/zero", device, 0, 0, "Not a regular file, nothing loaded", 0},
        {"empty file", bytes, 0, 0, "Map file too short, nothing loaded", 0},
        {"5,000,000 bytes", bytes, 5000000, 0, "Map file too short, nothing loaded", 0},
        {"one byte short", bytes, whole - 1, 0, "Map file too short, nothing loaded", 0},
        {"one byte long", bytes, whole + 1, 0, "Map file too long, nothing loaded", 0},
        {"a 2 in the first dungeon cell", bad_cell, whole, 0, "Not a map file, nothing loaded", 0},
        {"a 2 in the last flag cell", bad_cell, whole, whole - 1, "Not a map file, nothing loaded", 15},
    };
    // A whole file's worth of cells other than the maps', cut to each row's length.
    std::vector<unsigned char> other(whole + 1);
    for (size_t i = 0; i < other.size(); ++i)
        other[i] = static_cast<unsigned char>(i % 7 == 0);
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all("map");
        ASSERT_TRUE(std::filesystem::create_directory("map"));
        if (r.how == bytes || r.how == bad_cell) {
            std::vector<unsigned char> file(other.begin(), other.begin() + r.file_bytes);
            if (r.how == bad_cell)
                file[static_cast<size_t>(r.bad_at)] = 2;
            ASSERT_TRUE(write_file("map/5.map", file));
        }
        if (r.how == fifo) {
            ASSERT_EQ(mkfifo("map/5.map", 0644), 0);
        }
        if (r.how == device) {
            ASSERT_EQ(symlink("/dev/zero", "map/5.map"), 0);
        }
        if (r.how == folder) {
            ASSERT_TRUE(std::filesystem::create_directory("map/5.map"));
        }
        if (r.how == no_map_folder)
            std::filesystem::remove_all("map");
        const std::vector<unsigned char> before = maps_now();
        capture_text_c(true);
        test_clear_sleeps();
        const map_result loaded = load_map(5);
        EXPECT_TRUE(maps_now() == before) << "no cell may change";
        expect_reason_shown(loaded, r.reason);
        EXPECT_EQ(test_sleep_count(), r.pauses + 1) << "screens before the reason";
        if (r.how == none) {
            EXPECT_FALSE(exists("map/5.map")) << "a load creates no file";
        }
        test_reset_platform();
        test_record_sleeps(true);
    }
    std::filesystem::create_directories("map");
}

// A real full disk: a 10 MB file system cannot take a 16 MB map. Needs the
// right to mount, which root has outside a locked-down container.
TEST_F(map_files, a_full_disk_is_named_and_leaves_no_file)
{
    ASSERT_EQ(mkdir("small", 0755), 0);
    if (mount("tmpfs", "small", "tmpfs", 0, "size=10m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    ASSERT_EQ(chdir("small"), 0);
    ASSERT_EQ(mkdir("map", 0755), 0);
    const map_result result = save_map(2);
    const bool saved = result.outcome == map_done;
    const std::string reason = result.reason;
    const std::vector<std::string> left = temp_files();
    const bool map_there = exists("map/2.map");
    ASSERT_EQ(chdir(".."), 0);
    umount("small");
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, "Disk full, none saved");
    EXPECT_TRUE(left.empty()) << "the partial file is removed";
    EXPECT_FALSE(map_there);
}

// What stands in the way of a save is found before anything is written: the
// reason is the first and only screen, and nothing in the folder changes
// (but the lock file, which stays).
TEST_F(map_files, a_save_that_cannot_work_says_why_before_its_first_screen)
{
    enum kind { no_map_folder, map_folder_is_a_file, target_folder, target_fifo, target_device, locked };
    const struct {
        const char *what;
        kind how;
        const char *reason;
    } rows[] = {
        {"no map folder", no_map_folder, "No map folder, none saved"},
        {"map is a file", map_folder_is_a_file, "No map folder, none saved"},
        {"a folder named 3.map", target_folder, "Map file is a folder, none saved"},
        {"a FIFO named 3.map", target_fifo, "Not a regular file, none saved"},
        {"3.map links to /dev/zero", target_device, "Not a regular file, none saved"},
        {"another save of map 3 holds its lock", locked, "Another save of map 3 is under way"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all("map");
        HANDLE lock = INVALID_HANDLE_VALUE;
        switch (r.how) {
        case no_map_folder: break;
        case map_folder_is_a_file: ASSERT_TRUE(write_file("map", {1, 2, 3})); break;
        default: ASSERT_TRUE(std::filesystem::create_directory("map")); break;
        }
        if (r.how == target_folder) {
            ASSERT_TRUE(std::filesystem::create_directory("map/3.map"));
        }
        if (r.how == target_fifo) {
            ASSERT_EQ(mkfifo("map/3.map", 0644), 0);
        }
        if (r.how == target_device) {
            ASSERT_EQ(symlink("/dev/zero", "map/3.map"), 0);
        }
        if (r.how == locked) {
            ASSERT_TRUE(write_file("map/3.map", {1, 0, 1}));
        }
        if (r.how == locked) {
            lock = CreateFileA(".\\map\\3.map.lock", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        }
        std::vector<std::string> before;
        if (r.how != no_map_folder && r.how != map_folder_is_a_file)
            for (const auto &e : std::filesystem::directory_iterator("map"))
                before.push_back(e.path().filename().string());
        capture_text_c(true);
        test_clear_sleeps();

        expect_reason_shown(save_map(3), r.reason);
        EXPECT_EQ(screen_lines().size(), 1u) << "the reason is the only screen";
        EXPECT_EQ(test_sleep_count(), 1);
        if (r.how == no_map_folder) {
            EXPECT_FALSE(exists("map"));
        }
        if (r.how == map_folder_is_a_file) {
            EXPECT_TRUE(read_file("map") == std::vector<unsigned char>({1, 2, 3}));
        }
        if (r.how != no_map_folder && r.how != map_folder_is_a_file) {
            std::vector<std::string> after;
            for (const auto &e : std::filesystem::directory_iterator("map"))
                if (e.path().filename() != "3.map.lock")
                    after.push_back(e.path().filename().string());
            std::erase(before, "3.map.lock");
            std::sort(before.begin(), before.end());
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, before);
        }
        if (r.how == locked) {
            EXPECT_TRUE(read_file("map/3.map") == std::vector<unsigned char>({1, 0, 1}));
        }
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
    }
    // With the lock let go, the same save goes through.
    std::filesystem::remove_all("map");
    ASSERT_TRUE(std::filesystem::create_directory("map"));
    EXPECT_TRUE(transferred(save_map(3)));
}

// Temporary files of dead saves go with the next save of any number; a file
// another save still holds, and files that are no save's, stay.
TEST_F(map_files, a_save_removes_what_dead_saves_left_and_nothing_else)
{
    ASSERT_TRUE(write_file("map/5.map.4242-0.tmp", {1, 2}));
    ASSERT_TRUE(write_file("map/2.map.tmp", {3}));
    ASSERT_TRUE(write_file("map/1.map.77-3.tmp", {4}));  // this save's own number
    ASSERT_TRUE(write_file("map/notes.tmp", {5}));
    ASSERT_TRUE(write_file("map/6.map.99-0.tmp", {6}));
    ASSERT_TRUE(write_file("map/7.map.98-0.tmp", {7}));
    // A save of map 6 under way holds its lock; one of map 7 holds its file.
    HANDLE lock6 = CreateFileA(".\\map\\6.map.lock", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    HANDLE temp7 = CreateFileA(".\\map\\7.map.98-0.tmp", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock6, INVALID_HANDLE_VALUE);
    ASSERT_NE(temp7, INVALID_HANDLE_VALUE);

    ASSERT_TRUE(transferred(save_map(1)));
    std::vector<std::string> left = temp_files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"6.map.99-0.tmp", "7.map.98-0.tmp", "notes.tmp"}));
    CloseHandle(lock6);
    CloseHandle(temp7);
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
    const map_result saved = save_map(3);
    EXPECT_TRUE(read_file("map/3.map") == old_file);
    EXPECT_TRUE(temp_files().empty());
    expect_reason_shown(saved, "Map file is read-only, old map kept");
    EXPECT_EQ(test_sleep_count(), 1) << "found before the first screen";
}

TEST_F(map_files, SaveKeepsThePermissionsAndTheLinkOfTheOldFile)
{
    write_file("map/4.map", std::vector<unsigned char>(10, 1));
    ASSERT_EQ(chmod("map/4.map", 0600), 0);
    ASSERT_TRUE(transferred(save_map(4)));
    struct stat info;
    ASSERT_EQ(stat("map/4.map", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(read_file("map/4.map") == expected_file());

    ASSERT_EQ(mkdir("kept", 0755), 0);
    write_file("kept/6.map", std::vector<unsigned char>(10, 2));
    ASSERT_EQ(symlink("../kept/6.map", "map/6.map"), 0);
    ASSERT_TRUE(transferred(save_map(6)));
    EXPECT_TRUE(std::filesystem::is_symlink("map/6.map"));
    EXPECT_TRUE(read_file("kept/6.map") == expected_file());
    EXPECT_TRUE(temp_files().empty());
}

}  // namespace
