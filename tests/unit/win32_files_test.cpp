// The Win32 file calls the program makes, and the answers Windows gives:
// dispositions, reads at the end, moves and error texts. Nothing here needs
// our Linux layer's test interface, so the same tests run against Windows
// itself under Wine.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/file_folder.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

using win32_files = file_folder_test;

const DWORD read_write = GENERIC_READ | GENERIC_WRITE;

TEST_F(win32_files, dispositions_create_keep_and_truncate_as_on_windows)
{
    const struct {
        const char *name;
        DWORD disposition;
        bool exists_before;
        bool opens;
        DWORD error;           // GetLastError after the call
        const char *content;   // afterwards, or nullptr: no file
    } cases[] = {
        {"CREATE_NEW, missing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {"CREATE_NEW, present", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {"CREATE_ALWAYS, missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"CREATE_ALWAYS, present", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {"OPEN_EXISTING, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"OPEN_EXISTING, present", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {"OPEN_ALWAYS, missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"OPEN_ALWAYS, present", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {"TRUNCATE_EXISTING, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"TRUNCATE_EXISTING, present", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto &c : cases) {
        fs::remove("f.bin");
        if (c.exists_before)
            put("f.bin", "old");
        SetLastError(12345);
        HANDLE file = open("f.bin", read_write, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file)) << c.name;
        }
        EXPECT_EQ(fs::exists("f.bin"), c.content != nullptr) << c.name;
        if (c.content) {
            EXPECT_EQ(get("f.bin"), c.content) << c.name;
        }
    }
}

TEST_F(win32_files, backslashes_separate_folders)
{
    fs::create_directories("maps/old");
    HANDLE file = open(".\\maps\\old\\1.map", read_write, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(file, "map", 3, &count, nullptr));
    CloseHandle(file);
    EXPECT_EQ(get("maps/old/1.map"), "map");

    EXPECT_TRUE(MoveFileExA(".\\maps\\old\\1.map", "maps\\2.map", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(get("maps/2.map"), "map");
    EXPECT_TRUE(DeleteFileA(".\\maps\\2.map"));
    EXPECT_FALSE(fs::exists("maps/2.map"));
}

TEST_F(win32_files, reads_stop_at_the_end_of_the_file)
{
    put("f.bin", "0123456789");
    HANDLE file = open("f.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16];
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(file, buffer, 4, &count, nullptr));
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 6u) << "the rest, short of what was asked";
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 0u) << "at the end: success with nothing read";
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(win32_files, moves_replace_only_when_asked)
{
    put("new.bin", "new");
    put("old.bin", "old");
    EXPECT_FALSE(MoveFileExA("new.bin", "old.bin", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(get("new.bin"), "new");
    EXPECT_EQ(get("old.bin"), "old");

    EXPECT_TRUE(MoveFileExA("new.bin", "old.bin", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(fs::exists("new.bin"));
    EXPECT_EQ(get("old.bin"), "new");

    EXPECT_FALSE(MoveFileExA("gone.bin", "old.bin", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(get("old.bin"), "new");
}

TEST(win32_errors, error_codes_have_texts_that_fit_or_fail)
{
    char text[128];
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(strlen(text), length);
    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 4, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(FormatMessageA(flags, nullptr, 0x2fffffff, 0, text, sizeof text, nullptr), 0u);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

}  // namespace
