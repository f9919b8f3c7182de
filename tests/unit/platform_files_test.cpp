// The platform layer's own side of files and pauses over POSIX: the descriptors
// underneath, failures, dead handles, short writes, calls made to fail,
// recorded pauses. What Windows itself answers alike is in
// win32_files_test.cpp, which runs under Wine as well.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/testing.h"
#include "support/file_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives the platform layer's file calls against real files and compares three things: the result,
// the error left in GetLastError, and what the file then holds on disk. Tests may arm failures or
// short writes in state that the whole process shares, so the teardown here has to clear it.
// Handles are opened with the short open helper, or with CreateFileA directly where share modes or
// flags matter.
class platform_files : public file_folder_test {
  protected:
    // The reset comes before the base teardown, so a failure or a write limit that a test left
    // armed reaches neither the folder's cleanup nor the next test. The short write test counts on
    // this, since it never lifts its limit itself.
    void TearDown() override
    {
        test_reset_platform();
        file_folder_test::TearDown();
    }

    // Reads once from the handle's current position, so it also shows whether an earlier call
    // moved that position. It takes at most 256 bytes, and a longer file would come back cut. The
    // string is built from the count, as the buffer has no terminator.
    static std::string read_all(HANDLE file)
    {
        char buffer[256];
        DWORD count = 0;
        EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
        return std::string(buffer, count);
    }
};

const DWORD read_write = GENERIC_READ | GENERIC_WRITE;

TEST_F(platform_files, the_access_asked_for_is_the_access_given)
{
    // A read-only open of a missing file fails and makes nothing.
    EXPECT_EQ(open("missing.bin", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(fs::exists("missing.bin"));

    put("f.bin", "abc");
    HANDLE reader = open("f.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Starts at 99 so that the zero expected below proves the refused write set the count itself.
    DWORD count = 99;
    EXPECT_FALSE(WriteFile(reader, "xyz", 3, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(count, 0u);
    // The refused write must leave the handle usable and still at the start of the file.
    EXPECT_EQ(read_all(reader), "abc");
    CloseHandle(reader);

    HANDLE writer = open("f.bin", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char buffer[4];
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(WriteFile(writer, "xy", 2, &count, nullptr));
    EXPECT_EQ(count, 2u);
    CloseHandle(writer);
    // OPEN_EXISTING does not truncate: two bytes written over "abc" leave the third, giving "xyc".
    EXPECT_EQ(get("f.bin"), "xyc");

    // The descriptor underneath has that access too, and is not inherited
    // by programs started later. An open takes the lowest free descriptor.
    const struct {
        DWORD access;
        int mode;
    } modes[] = {{GENERIC_READ, O_RDONLY}, {GENERIC_WRITE, O_WRONLY}, {read_write, O_RDWR}};
    for (const auto &m : modes) {
        // dup(0) returns the lowest free descriptor, and closing it frees that number for the open
        // that follows. Anything opened between these lines would take the number and the checks
        // would look at the wrong descriptor.
        int expected_fd = dup(0);
        close(expected_fd);
        HANDLE file = open("f.bin", m.access, OPEN_EXISTING);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // The access mode is a small number under a mask, not a set of bits: O_RDONLY is 0 on
        // Linux, so the masked value has to be compared whole.
        EXPECT_EQ(fcntl(expected_fd, F_GETFL) & O_ACCMODE, m.mode) << m.access;
        EXPECT_TRUE(fcntl(expected_fd, F_GETFD) & FD_CLOEXEC) << m.access;
        CloseHandle(file);
    }
}

TEST_F(platform_files, failures_name_what_is_missing)
{
    fs::create_directory("folder");
    // A missing folder and a missing file in an existing folder give different errors, even with
    // OPEN_ALWAYS, which makes files but not folders. The paths use backslashes, so the layer must
    // also translate separators to find "folder" at all.
    const struct {
        const char *path;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {"no_folder\\f.bin", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"no_folder\\f.bin", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"folder\\missing.bin", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},  // a folder is not a file
        {"folder", OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"f.bin", 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(open(c.path, GENERIC_READ, c.disposition), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // The row with disposition 0 names this file, so a bad disposition must be refused before
    // anything is created.
    EXPECT_FALSE(fs::exists("f.bin"));
    // TRUNCATE_EXISTING needs write access, and so leaves the file alone.
    // (Wine truncates all the same; the program never asks for it.)
    put("f.bin", "keep");
    EXPECT_EQ(open("f.bin", GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(get("f.bin"), "keep");

    // The folder exists here, so the error names the file and not the path.
    EXPECT_FALSE(DeleteFileA("folder\\missing.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(platform_files, dead_handles_are_refused)
{
    HANDLE file = open("f.bin", read_write, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    char buffer[4];
    DWORD count = 0;
    // Windows reads INVALID_HANDLE_VALUE as the process itself, which
    // CloseHandle accepts; the program never closes it.
    const HANDLE dead[] = {file, INVALID_HANDLE_VALUE, nullptr};
    // The first handle was live a moment ago. Nothing is opened after its close, so its value
    // cannot have been given out again and must count as dead.
    for (HANDLE h : dead) {
        EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &count, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(WriteFile(h, buffer, sizeof buffer, &count, nullptr));
        EXPECT_FALSE(FlushFileBuffers(h));
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST_F(platform_files, short_writes_leave_the_rest_to_the_caller)
{
    // Limits how much a write takes. With 3 bytes a call, the ten bytes below go out as 3, 3, 3
    // and 1.
    test_short_writes(3);
    HANDLE file = open("f.bin", read_write, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char text[] = "0123456789";
    DWORD count = 0;
    // A short write still returns TRUE; only the count tells the caller that 7 of the 10 bytes
    // remain.
    EXPECT_TRUE(WriteFile(file, text, 10, &count, nullptr));
    EXPECT_EQ(count, 3u);
    DWORD done = count;
    while (done < 10) {
        ASSERT_TRUE(WriteFile(file, text + done, 10 - done, &count, nullptr));
        // Without progress the loop would never end, so a write of zero bytes stops the test.
        ASSERT_GT(count, 0u);
        done += count;
    }
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    EXPECT_EQ(get("f.bin"), "0123456789");
}

TEST_F(platform_files, a_chosen_call_fails_as_the_real_one_would_and_does_nothing)
{
    put("a.bin", "a");
    HANDLE file = open("f.bin", read_write, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 99;

    // Counting starts when the failure is armed: the first write after this line passes, the
    // second fails and the third passes again.
    test_fail_call("WriteFile", 2);
    EXPECT_TRUE(WriteFile(file, "one", 3, &count, nullptr));
    EXPECT_FALSE(WriteFile(file, "two", 3, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(WriteFile(file, "six", 3, &count, nullptr)) << "only the chosen call fails";

    test_fail_next("FlushFileBuffers");
    EXPECT_FALSE(FlushFileBuffers(file));
    EXPECT_TRUE(FlushFileBuffers(file));

    CloseHandle(file);
    // The failed write neither stored bytes nor moved the position, so "six" lands directly after
    // "one" with no gap.
    EXPECT_EQ(get("f.bin"), "onesix");

    file = open("f.bin", GENERIC_READ, OPEN_EXISTING);
    char buffer[8];
    // Failing before the position moves is what lets a caller retry: the next read still gets all
    // six bytes.
    test_fail_next("ReadFile");
    EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(read_all(file), "onesix") << "the failed read moved nothing";
    CloseHandle(file);

    // OPEN_ALWAYS would normally make the file, so its absence shows that the failure comes before
    // any work on disk.
    test_fail_next("CreateFileA");
    EXPECT_EQ(open("new.bin", read_write, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(fs::exists("new.bin"));

    test_fail_next("MoveFileExA");
    EXPECT_FALSE(MoveFileExA("a.bin", "f.bin", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(get("a.bin"), "a");
    EXPECT_EQ(get("f.bin"), "onesix");
}

TEST(platform_failures, a_misspelt_function_name_stops_the_test)
{
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so the stop does not end the whole test run.
    EXPECT_DEATH(test_fail_call("WriteFiles", 1), "no such platform function");
}

// Replacing follows what Windows does to the file in the way: a read-only
// one is refused, the new file takes the old one's permissions, and through
// a symbolic link the file it names is replaced while the link stays.
TEST_F(platform_files, replacing_respects_read_only_files_and_permissions)
{
    // Asks by name each time, because after the move "old.bin" is a different file from the one
    // whose mode was set.
    const auto mode = [](const char *name) { return fs::status(name).permissions(); };
    put("new.bin", "new");
    put("old.bin", "old");
    // On POSIX a rename needs write permission on the folder, not on the file being replaced, so
    // the layer has to check for a read-only target itself.
    ASSERT_EQ(chmod("old.bin", 0444), 0);
    EXPECT_FALSE(MoveFileExA("new.bin", "old.bin", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(get("old.bin"), "old");
    EXPECT_EQ(get("new.bin"), "new");

    // The two modes differ so that the last check can tell which survived: 0640 belongs to the
    // replaced file, 0666 to the new one.
    ASSERT_EQ(chmod("old.bin", 0640), 0);
    ASSERT_EQ(chmod("new.bin", 0666), 0);
    EXPECT_TRUE(MoveFileExA("new.bin", "old.bin", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(get("old.bin"), "new");
    EXPECT_EQ(mode("old.bin"), static_cast<fs::perms>(0640));
}

// A file cannot be renamed onto another file system: Windows would copy it,
// which the layer never does.
TEST_F(platform_files, a_move_to_another_disk_is_refused_and_both_files_kept)
{
    // Two paths are on different file systems when their device numbers differ. Where /dev/shm is
    // absent or on the same device, a rename would not cross a boundary and the test has nothing
    // to show.
    struct stat here, shm;
    if (stat(".", &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/dev/shm/uda_move_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path real = fs::path(pattern) / "real.bin";
    put(real.string(), "real");
    put("new.bin", "new");
    EXPECT_FALSE(MoveFileExA("new.bin", real.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    EXPECT_EQ(get(real.string()), "real");
    EXPECT_EQ(get("new.bin"), "new");
    // This folder lies outside the test folder, so it is removed here by hand.
    fs::remove_all(pattern);
}

// The file call that fails as a test asks is counted over every kind, in
// the order they come.
TEST_F(platform_files, the_nth_file_call_of_any_kind_fails_as_that_call_would)
{
    put("a.bin", "abc");
    // The count starts here and covers the open, the attribute query and the read, which makes the
    // read the third call.
    test_fail_file_call(3);
    HANDLE file = open("a.bin", GENERIC_READ, OPEN_EXISTING);  // 1
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_NE(GetFileAttributesA("a.bin"), INVALID_FILE_ATTRIBUTES);  // 2
    char buffer[4];
    DWORD got = 0;
    // No name is reported until the armed failure has actually struck.
    EXPECT_EQ(test_failed_file_call(), nullptr);
    EXPECT_FALSE(ReadFile(file, buffer, 3, &got, nullptr));  // 3
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_STREQ(test_failed_file_call(), "ReadFile");
    EXPECT_TRUE(ReadFile(file, buffer, 3, &got, nullptr)) << "only the one call fails";
    // Arming again starts a new count, so the very next file call fails, and the second argument
    // replaces that call's usual error.
    test_fail_file_call(1, ERROR_DISK_FULL);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    // A caller must not retry a failed close: the handle is already gone, and the second call
    // reports it as invalid.
    EXPECT_FALSE(CloseHandle(file)) << "a close that failed still let go of the handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    test_reset_platform();
}

// Nothing but a regular file opens as a file, and the refusal comes at once:
// a FIFO without a writer would otherwise hold the open for good.
TEST_F(platform_files, only_regular_files_open_and_none_waits)
{
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
    ASSERT_EQ(symlink("fifo", "link_to_fifo"), 0);
    // Binding is enough to make the socket's entry in the folder; nothing needs to listen or
    // connect.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, "socket");
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    fs::create_directory("folder");

    // The refusal must not depend on the access or the disposition: a device is refused even when
    // no access is asked for, and CREATE_ALWAYS may not replace a FIFO. A folder keeps its own
    // error.
    const struct {
        const char *path;
        DWORD access, disposition, error;
    } cases[] = {
        {"fifo", GENERIC_READ, OPEN_EXISTING, ERROR_CANT_ACCESS_FILE},
        {"fifo", GENERIC_WRITE, CREATE_ALWAYS, ERROR_CANT_ACCESS_FILE},
        {"link_to_fifo", GENERIC_READ, OPEN_ALWAYS, ERROR_CANT_ACCESS_FILE},
        {"zero", GENERIC_READ, OPEN_EXISTING, ERROR_CANT_ACCESS_FILE},
        {"zero", 0, OPEN_EXISTING, ERROR_CANT_ACCESS_FILE},
        {"socket", read_write, OPEN_EXISTING, ERROR_CANT_ACCESS_FILE},
        {"folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
    };
    for (const auto &c : cases) {
        // The steady clock is not moved by changes to the system time, so the limit of one second
        // measures only the open.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(open(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
    }
    close(listener);
    EXPECT_EQ(fs::status("fifo").type(), fs::file_type::fifo) << "left as it was";
}

// A link is a reparse point, as Windows marks one, with what it names; an
// open that must not follow links never reaches what one names, and a new
// file is never made through one, dangling or not.
TEST_F(platform_files, links_show_as_reparse_points_and_are_not_followed_when_asked)
{
    put("real.bin", "real");
    fs::create_directory("folder");
    ASSERT_EQ(symlink("real.bin", "to_file"), 0);
    ASSERT_EQ(symlink("folder", "to_folder"), 0);
    ASSERT_EQ(symlink("nowhere.bin", "dangling"), 0);
    // A link that names itself can never be resolved, unlike a dangling one, which resolves to a
    // name that does not exist.
    ASSERT_EQ(symlink("loop", "loop"), 0);
    // The link bit is joined by the kind of its target: normal for a file, directory for a folder.
    // When the target cannot be reached, the link bit stands alone.
    const struct {
        const char *path;
        DWORD attributes;
    } looks[] = {
        {"real.bin", FILE_ATTRIBUTE_NORMAL},
        {"to_file", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_NORMAL},
        {"to_folder", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
        {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
        {"loop", FILE_ATTRIBUTE_REPARSE_POINT},
    };
    for (const auto &l : looks) {
        EXPECT_EQ(GetFileAttributesA(l.path), l.attributes) << l.path;
        WIN32_FIND_DATAA found;
        // A name without wildcards finds just that entry, so the search and the attribute query
        // must agree on every bit.
        HANDLE search = FindFirstFileA(l.path, &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << l.path;
        EXPECT_EQ(found.dwFileAttributes, l.attributes) << l.path;
        FindClose(search);
    }

    // With the flag, a link is refused whatever the disposition. Without it, CREATE_NEW counts the
    // link itself as a name already taken, while OPEN_EXISTING follows it and reports what went
    // wrong at the far end.
    const struct {
        const char *path;
        DWORD flags, disposition, error;
    } opens[] = {
        {"to_file", FILE_FLAG_OPEN_REPARSE_POINT, OPEN_EXISTING, ERROR_CANT_RESOLVE_FILENAME},
        {"to_file", FILE_FLAG_OPEN_REPARSE_POINT, OPEN_ALWAYS, ERROR_CANT_RESOLVE_FILENAME},
        {"dangling", FILE_FLAG_OPEN_REPARSE_POINT, OPEN_ALWAYS, ERROR_CANT_RESOLVE_FILENAME},
        {"dangling", 0, CREATE_NEW, ERROR_FILE_EXISTS},
        {"to_file", 0, CREATE_NEW, ERROR_FILE_EXISTS},
        {"loop", 0, OPEN_EXISTING, ERROR_CANT_RESOLVE_FILENAME},
        {"dangling", 0, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
    };
    for (const auto &o : opens) {
        HANDLE file = CreateFileA(o.path, read_write, 0, nullptr, o.disposition, FILE_ATTRIBUTE_NORMAL | o.flags,
                                  nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE) << o.path << " " << o.disposition;
        EXPECT_EQ(GetLastError(), o.error) << o.path << " " << o.disposition;
        // A handle opened against expectation is closed at once, since it shares nothing and could
        // make later rows fail with a sharing error.
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    EXPECT_FALSE(fs::exists("nowhere.bin")) << "made through the link";
    EXPECT_EQ(get("real.bin"), "real");
    // A file that is no link opens as before with the flag.
    HANDLE plain = CreateFileA("real.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read_all(plain), "real");
    CloseHandle(plain);
}

// Share modes hold between processes, and a killed holder lets go.
TEST_F(platform_files, an_exclusive_handle_keeps_other_processes_out_until_its_process_dies)
{
    put("f.bin", "data");
    // The child writes its byte only after its open, so once the parent has read it the file is
    // known to be held.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE held = open("f.bin", GENERIC_WRITE, OPEN_EXISTING);
        const char answer = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1)
            _exit(1);
        // The child keeps the handle until it is killed. Its exits use _exit, so it never runs the
        // fixture's teardown on the folder the parent is still using.
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    EXPECT_EQ(open("f.bin", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Sharing has to be granted by both sides: this open allows other readers and writers, but the
    // holder allows none.
    HANDLE shared = CreateFileA("f.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(shared, INVALID_HANDLE_VALUE) << "the holder shares nothing";
    HANDLE attributes_only = open("f.bin", 0, OPEN_EXISTING);
    EXPECT_NE(attributes_only, INVALID_HANDLE_VALUE) << "no data asked for: no sharing checked";
    CloseHandle(attributes_only);

    // SIGKILL gives the child no chance to close anything, so the release has to come from the
    // system and not from code in the layer.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone; an open before that could still find the file held.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    HANDLE after = open("f.bin", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(after, INVALID_HANDLE_VALUE) << "a dead process holds nothing";
    CloseHandle(after);
}

TEST_F(platform_files, a_call_made_to_fail_can_report_the_error_asked_for)
{
    HANDLE file = open("f.bin", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    test_fail_call_with("WriteFile", 2, ERROR_HANDLE_DISK_FULL);
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(file, "ab", 2, &count, nullptr));
    EXPECT_FALSE(WriteFile(file, "cd", 2, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_DISK_FULL));
    // Arming without an error must not keep the one given before, so the write falls back to
    // ERROR_WRITE_FAULT.
    test_fail_call("WriteFile", 1);
    EXPECT_FALSE(WriteFile(file, "cd", 2, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT)) << "the usual error again";
    CloseHandle(file);
}

// Needs no files and so uses no fixture, which means it has to reset the platform state itself.
TEST(platform_time, recorded_pauses_add_up_without_sleeping)
{
    test_record_sleeps(true);
    Sleep(100);
    Sleep(200);
    Sleep(100);
    EXPECT_EQ(test_sleep_count(), 3);
    // Pauses are numbered from 0, so 1 is the second, of 200 ms; the total is 100 + 200 + 100 =
    // 400.
    EXPECT_EQ(test_sleep_ms(1), 200u);
    EXPECT_EQ(test_sleep_total(), 400u);
    // Clearing empties the record, while the reset below also ends the recording.
    test_clear_sleeps();
    EXPECT_EQ(test_sleep_count(), 0);
    test_reset_platform();
    // This pause is no longer recorded, so it is kept to one millisecond.
    Sleep(1);
    EXPECT_EQ(test_sleep_count(), 0) << "not recording any more";
}

}  // namespace
