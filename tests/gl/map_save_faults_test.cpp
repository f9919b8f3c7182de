// Saves that cannot finish: the process killed in the middle of one, and a
// map folder that cannot be written. Either way the map already on disk must
// stay as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "shell/progress.h"
#include "uda/compose.h"
#include "shell/render_window.h"
#include "frame/frame_layers.h"
#include "platform/testing.h"
#include "support/files.h"
#include "support/x_session.h"
#include "text_capture.h"
#include "world/map_files.h"
#include "shell/input_state.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr size_t cells = 8000000;
constexpr size_t whole_file = 2 * (cells - 1);
constexpr int map_number = 4;
const char *const child_folder_variable = "UDA_SAVE_FAULTS_CHILD";



// An old map of the whole length whose bytes no save of the carved maps
// (cells 0 and 1) would write.
std::vector<unsigned char> old_map_bytes()
{
    std::vector<unsigned char> bytes(whole_file);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 13 % 251 + 2);
    return bytes;
}

// Every file below the folder with its bytes, to show that nothing changed.
std::map<std::string, std::vector<unsigned char>> tree(const fs::path &folder)
{
    std::map<std::string, std::vector<unsigned char>> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? read_file(entry.path()) : std::vector<unsigned char>{};
    return files;
}

// The program's start-up up to the frame loop, in the folder the program
// would run in.
bool start_up_as_the_program()
{
    load_start_textures("uda");
    create_maps();
    report_map_stages_to(capturing_stage_screen);
    if (!open_at_zoom("UDA", zoom_factor)) {
        fprintf(stderr, "cannot open the render window: %s\n", render_window_error);
        return false;
    }
    create_frame_layers();
    paint_backdrop();
    return true;
}

// The child's part: a save with real one-second pauses, which the parent
// kills before it ends.
[[noreturn]] void save_until_killed(const char *folder)
{
    if (chdir(folder) != 0 || !start_up_as_the_program())
        _exit(3);
    save_map(map_number);
    _exit(4);  // the save should never have come this far
}

// The first file in the map folder other than the old map, and its size.
bool new_file_in(const fs::path &map_folder, const fs::path &old_map, uintmax_t *size)
{
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(map_folder, error))
        if (entry.path() != old_map && entry.is_regular_file(error)) {
            *size = entry.file_size(error);
            return !error;
        }
    return false;
}

TEST(map_save_faults, process_killed_in_the_middle_of_a_save_leaves_the_old_map_byte_for_byte)
{
    // The same test, started again as a child process, does the saving: a
    // fresh process, so that it opens its own window and display connection.
    if (const char *folder = getenv(child_folder_variable))
        save_until_killed(folder);

    const std::string folder = x_copy_run_folder();
    ASSERT_FALSE(folder.empty());
    const fs::path map_folder = fs::path(folder) / "map";
    const fs::path old_map = map_folder / (std::to_string(map_number) + ".map");
    const std::vector<unsigned char> old_bytes = old_map_bytes();
    ASSERT_TRUE(write_file(old_map, old_bytes));

    // The parent watches for the child's window on the display.
    x_session s;
    ASSERT_TRUE(x_connect(s)) << "needs an X display (DISPLAY=" << x_default_display() << ")";

    const ::testing::TestInfo *me = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
    const std::string variable = std::string(child_folder_variable) + "=" + folder;
    std::vector<char *> environment;
    for (char **e = environ; *e; ++e)
        environment.push_back(*e);
    environment.push_back(const_cast<char *>(variable.c_str()));
    environment.push_back(nullptr);
    char *const arguments[] = {const_cast<char *>("gl_tests"), const_cast<char *>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);  // the child's test report
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The save starts as soon as the window is up. Two chunks in a new file
    // mean it has shown two progress screens and paused a second after the
    // first, well inside its seventeen; a save that writes no new file is
    // killed three seconds in, as far into it.
    s.pid = child;
    const bool window_up = x_wait_for_window(s, 20000);
    const uintmax_t kill_at = 2000000;
    uintmax_t written = 0;
    const auto latest = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (window_up && x_running(s) && std::chrono::steady_clock::now() < latest &&
           !(new_file_in(map_folder, old_map, &written) && written >= kill_at))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool killed = x_running(s) && kill(child, SIGKILL) == 0;
    ASSERT_TRUE(x_wait_exit(s, 5000));
    x_end(s);
    ASSERT_TRUE(window_up) << "the child never opened its window; exit status " << s.exit_status;
    ASSERT_TRUE(killed) << "the child ended by itself, exit status " << s.exit_status;
    EXPECT_EQ(s.exit_status, 128 + SIGKILL);
    EXPECT_LT(written, whole_file) << "the new file was already whole";

    EXPECT_TRUE(read_file(old_map) == old_bytes) << "the old map must survive the kill whole";
    fs::remove_all(folder);
}

// A map folder that nobody may write, root included: its immutable flag.
// False where the file system or the process's rights do not allow it.
bool set_immutable(const fs::path &path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

class unwritable_map_folder : public ::testing::Test {
  protected:
    std::string folder;
    fs::path map_folder;

    void SetUp() override
    {
        folder = x_copy_run_folder();
        ASSERT_FALSE(folder.empty());
        map_folder = fs::path(folder) / "map";
        ASSERT_EQ(chdir(folder.c_str()), 0);
        test_reset_platform();
        test_record_sleeps(true);
        ASSERT_TRUE(start_up_as_the_program());
    }
    void TearDown() override
    {
        capture_text_c(false);
        close_render_window();
        test_reset_platform();
        set_immutable(map_folder, false);
        chmod(map_folder.c_str(), 0755);
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

TEST_F(unwritable_map_folder, save_returns_false_changes_nothing_and_says_why)
{
    enum kind { map_is_a_file, folder_read_only, folder_immutable };
    const struct {
        const char *what;
        kind how;
        const char *reason;
    } rows[] = {
        {"map is a regular file, not a folder", map_is_a_file, "No map folder, none saved"},
        {"map folder of mode 0555 (not for root, whom modes do not stop)", folder_read_only,
         "Map folder not writable, old map kept"},
        {"map folder marked immutable (root included)", folder_immutable, "Map folder not writable, old map kept"},
    };
    const std::vector<unsigned char> old_bytes = old_map_bytes();
    const fs::path old_map = map_folder / (std::to_string(map_number) + ".map");
    int rows_run = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        set_immutable(map_folder, false);
        chmod(map_folder.c_str(), 0755);
        fs::remove_all(map_folder);
        if (row.how == map_is_a_file) {
            ASSERT_TRUE(write_file(map_folder, old_bytes));
        } else {
            ASSERT_TRUE(fs::create_directory(map_folder));
            ASSERT_TRUE(write_file(old_map, old_bytes));
            if (row.how == folder_read_only && (geteuid() == 0 || chmod(map_folder.c_str(), 0555) != 0))
                continue;
            if (row.how == folder_immutable && !set_immutable(map_folder, true))
                continue;
        }
        ++rows_run;
        const auto files_before = tree(folder);
        const std::vector<unsigned char> dungeon_before(dungeon_map, dungeon_map + cells);
        const std::vector<unsigned char> flags_before(flag_map, flag_map + cells);
        capture_text_c(true);
        test_clear_sleeps();

        const map_result saved = save_map(map_number);
        EXPECT_EQ(saved.outcome, map_refused);

        EXPECT_TRUE(tree(folder) == files_before) << "a file in the run folder changed, appeared or went";
        EXPECT_EQ(memcmp(dungeon_map, dungeon_before.data(), cells), 0);
        EXPECT_EQ(memcmp(flag_map, flags_before.data(), cells), 0);
        // The user sees why, in yellow at the progress screens' place, for a second.
        EXPECT_STREQ(saved.reason, row.reason);
        ASSERT_FALSE(captured_text_c().empty());
        const captured_text &shown = captured_text_c().back();
        EXPECT_EQ(shown.text, saved.reason);
        EXPECT_EQ(shown.x, 20);
        EXPECT_EQ(shown.y, 100);
        EXPECT_TRUE(shown.r == 255 && shown.g == 255 && shown.b == 0);
        ASSERT_EQ(test_sleep_count(), 1) << "found before the first screen";
        EXPECT_EQ(test_sleep_ms(0), 1000u);
        capture_text_c(false);
    }
    // Root skips the mode row, others the immutable one; one of the folder
    // rows must have run with the file row.
    EXPECT_GE(rows_run, 2) << "no way to make the map folder unwritable here";
}

}  // namespace
