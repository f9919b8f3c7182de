// The Win32 file calls the program makes, and the answers Windows gives:
// dispositions, reads at the end, moves and error texts. Nothing here needs
// our Linux layer's test interface, so the same tests run against Windows
// itself under Wine.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/file_folder.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

using win32_files = file_folder_test;

// TRUNCATE_EXISTING needs the right to write, so the disposition table opens with both rights
// throughout.
const DWORD read_write = GENERIC_READ | GENERIC_WRITE;

TEST_F(win32_files, dispositions_create_keep_and_truncate_as_on_windows)
{
    // An open that succeeds can still leave an error code: CREATE_ALWAYS and OPEN_ALWAYS report
    // ERROR_ALREADY_EXISTS when the file was there, which is how a caller tells an old file from a
    // new one. CREATE_NEW fails on such a file, with the different code ERROR_FILE_EXISTS.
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
        // Each row starts without the file, whatever the row before left. Removing a file that is
        // not there is no error.
        fs::remove("f.bin");
        if (c.exists_before)
            put("f.bin", "old");
        // No row expects 12345, so a row that wants ERROR_SUCCESS passes only if the open itself
        // set the code to zero.
        SetLastError(12345);
        HANDLE file = open("f.bin", read_write, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.name;
        // Read before CloseHandle and the file checks, which may set a code of their own.
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (file != INVALID_HANDLE_VALUE) {
            // Closed before the next row removes the file: on Windows a handle that does not share
            // deletion would block that.
            EXPECT_TRUE(CloseHandle(file)) << c.name;
        }
        EXPECT_EQ(fs::exists("f.bin"), c.content != nullptr) << c.name;
        // A null content stands for no file, so there is nothing to read and no string to compare
        // with.
        if (c.content) {
            EXPECT_EQ(get("f.bin"), c.content) << c.name;
        }
    }
}

// The files are named with backslashes in the Win32 calls and with slashes in the checks. Both
// must reach the same file; a layer that took the backslash as part of a name would leave nothing
// at maps/old/1.map.
TEST_F(win32_files, backslashes_separate_folders)
{
    fs::create_directories("maps/old");
    HANDLE file = open(".\\maps\\old\\1.map", read_write, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(file, "map", 3, &count, nullptr));
    CloseHandle(file);
    EXPECT_EQ(get("maps/old/1.map"), "map");

    // The move goes from one folder to another, so both of its names have to be translated.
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
    // Asks for 16 bytes where 6 are left. A short count comes with success, so a caller must look
    // at the count and not at the result alone.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 6u) << "the rest, short of what was asked";
    // ReadFile puts no terminator after the bytes, so the string is given its length.
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // A loop that reads to the end has to stop on a count of zero, since the call does not fail
    // there.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 0u) << "at the end: success with nothing read";
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(win32_files, moves_replace_only_when_asked)
{
    put("new.bin", "new");
    put("old.bin", "old");
    // Without the replace flag an existing target refuses the move, and both files must come out
    // unchanged.
    EXPECT_FALSE(MoveFileExA("new.bin", "old.bin", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(get("new.bin"), "new");
    EXPECT_EQ(get("old.bin"), "old");

    // MOVEFILE_WRITE_THROUGH makes the call return only when the move has reached the disk; what
    // the move does is otherwise the same.
    EXPECT_TRUE(MoveFileExA("new.bin", "old.bin", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(fs::exists("new.bin"));
    EXPECT_EQ(get("old.bin"), "new");

    // A missing source must be noticed before the target is touched, or the replace flag would
    // cost the caller the old file.
    EXPECT_FALSE(MoveFileExA("gone.bin", "old.bin", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(get("old.bin"), "new");
}

// A link, where this system lets the test make one: Windows with the right
// to, and our layer, make it here; Wine, whose links are the ones it sees
// through in the Unix folders below, makes none, and the tests' harness
// puts one in UDA_PREPARED_LINKS for it (link.txt to target.txt, holding
// "named", and dangling.txt to nowhere). What comes before the links'
// names ("" here, or the prepared folder and a separator); false when no
// link is to be had.
bool folder_with_links(std::string *prefix)
{
    // The unnamed stream closes at the end of this statement, so the text is in the file before a
    // link leads to it.
    std::ofstream("target.txt") << "named";
#ifdef _WIN32
    // With this flag Windows in developer mode makes links without administrator rights. The
    // results of both calls are passed over, as the look at link.txt below decides.
    const DWORD unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    CreateSymbolicLinkA("link.txt", "target.txt", unprivileged);
    CreateSymbolicLinkA("dangling.txt", "nowhere", unprivileged);
#else
    // Given an error code, create_symlink reports a failure there instead of throwing, so a system
    // that refuses links gets as far as the check below.
    std::error_code ignored;
    fs::create_symlink("target.txt", "link.txt", ignored);
    fs::create_symlink("nowhere", "dangling.txt", ignored);
#endif
    // Windows gives the attributes of the link itself here, so this asks whether the link was made
    // and not whether its target can be reached.
    if (GetFileAttributesA("link.txt") != INVALID_FILE_ATTRIBUTES) {
        *prefix = "";
        return true;
    }
    // Without the variable the prefix is left empty and the answer is false, on which the caller
    // skips its test.
    const char *prepared = std::getenv("UDA_PREPARED_LINKS");
    *prefix = prepared ? std::string(prepared) + "\\" : "";
    return prepared != nullptr;
}

// A move onto a link replaces the link itself; what it names stays as it
// was, and a link that names nothing is replaced all the same. Opened, a link
// leads to the file it names, whose final name is that file's.
TEST_F(win32_files, a_move_onto_a_link_replaces_the_link_and_leaves_what_it_names)
{
    std::string links;
    // GTEST_SKIP returns only from the function it stands in, so it has to be in the test's own
    // body and not in the helper.
    if (!folder_with_links(&links))
        GTEST_SKIP() << "no link can be made here";
    const std::string link = links + "link.txt", dangling = links + "dangling.txt";
    const std::string target = links + "target.txt";

    // An access of 0 is enough to ask for a file's name. The open follows the link because
    // FILE_FLAG_OPEN_REPARSE_POINT is not given.
    HANDLE through = CreateFileA(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(through, INVALID_HANDLE_VALUE);
    char final_name[1024];
    const DWORD length = GetFinalPathNameByHandleA(through, final_name, sizeof final_name, 0);
    CloseHandle(through);
    // The length leaves out the terminator and is 0 on failure. Checked first, it keeps the step
    // back of 10 characters inside the buffer.
    ASSERT_GT(length, 10u);
    // Only the last 10 characters, the length of "target.txt", are compared, since the folder in
    // front differs from run to run.
    EXPECT_EQ(std::string(final_name + length - 10), "target.txt") << final_name;

    // The new files are made beside the links, so each move stays within one folder.
    const std::string fresh = links + "new.txt", fresh2 = links + "new2.txt";
    put(fresh, "new");
    put(fresh2, "new2");
    EXPECT_TRUE(MoveFileExA(fresh.c_str(), link.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_TRUE(MoveFileExA(fresh2.c_str(), dangling.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    // Had the move written through the link, the target would now hold "new".
    EXPECT_EQ(get(target), "named") << "the file the link named";
    EXPECT_EQ(get(link), "new");
    EXPECT_EQ(get(dangling), "new2");
    // A link still in place would show the reparse bit. A failed call would not pass either, as
    // INVALID_FILE_ATTRIBUTES has all its bits set.
    EXPECT_EQ(GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "no link any more";
    // The dangling link named "nowhere", so a move that followed it would have made that file.
    EXPECT_EQ(GetFileAttributesA((links + "nowhere").c_str()), INVALID_FILE_ATTRIBUTES) << "made through the link";
}

// A folder is a handle only with backup semantics. It flushes (the renames
// into it then last) with the right to write it, refuses a flush without,
// and has no data to read; its final name is the folder's.
TEST_F(win32_files, a_folder_opens_with_backup_semantics_and_flushes)
{
    fs::create_directory("maps");
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Sharing is as wide as it can be and the folder exists, so the refusal comes from the missing
    // flag alone.
    EXPECT_EQ(CreateFileA("maps", GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // FlushFileBuffers wants a handle with GENERIC_WRITE, for a folder as for a file.
    HANDLE writable = CreateFileA("maps", GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr);
    ASSERT_NE(writable, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FlushFileBuffers(writable));
    char final_name[1024];
    const DWORD length = GetFinalPathNameByHandleA(writable, final_name, sizeof final_name, 0);
    // Guards the step back of 4 characters, the length of "maps", against a failed call's 0.
    ASSERT_GT(length, 5u);
    EXPECT_EQ(std::string(final_name + length - 4), "maps") << final_name;
    EXPECT_TRUE(CloseHandle(writable));

    HANDLE readable = CreateFileA("maps", GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr);
    ASSERT_NE(readable, INVALID_HANDLE_VALUE);
    // The same folder and flags as before with only the read right, so the access is what decides.
    EXPECT_FALSE(FlushFileBuffers(readable));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    char buffer[4];
    DWORD got = 0;
    // The read has to fail outright: success with a count of zero would look like an empty file.
    EXPECT_FALSE(ReadFile(readable, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    EXPECT_TRUE(CloseHandle(readable));
}

// A second open of a file meets the first one's share mode and access, as
// between two processes; only the pairs that each allow the other open both.
TEST_F(win32_files, share_modes_decide_whether_a_second_open_gets_in)
{
    const DWORD share_rw = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The check runs both ways: the first handle's share mode must allow the second's access, and
    // the second's share mode must allow the access the first already has. So a reader sharing
    // only reads is refused beside a writer that shares everything, but gets in beside another
    // reader.
    const struct {
        const char *name;
        DWORD first_access, first_share, second_access, second_share;
        bool second_opens;
    } cases[] = {
        {"exclusive writer, then a reader", GENERIC_WRITE, 0, GENERIC_READ, share_rw, false},
        {"exclusive reader, then a reader", GENERIC_READ, 0, GENERIC_READ, share_rw, false},
        {"exclusive reader, then an exclusive reader", GENERIC_READ, 0, GENERIC_READ, 0, false},
        {"reader sharing reads, then a writer", GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, share_rw, false},
        {"reader sharing reads, then a reader", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, share_rw, true},
        {"reader sharing reads, then an exclusive reader", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, 0, false},
        {"exclusive reader, then a reader sharing reads", GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {"writer sharing both, then a writer", GENERIC_WRITE, share_rw, GENERIC_WRITE, share_rw, true},
        {"writer sharing both, then a reader sharing only reads", GENERIC_WRITE, share_rw, GENERIC_READ,
         FILE_SHARE_READ, false},
        {"reader sharing both, then a reader denying writes", GENERIC_READ, share_rw, GENERIC_READ,
         FILE_SHARE_READ, true},
    };
    put("f.bin", "data");
    for (const auto &c : cases) {
        // Both handles belong to this one process, as Windows checks sharing for each open and not
        // for each process.
        HANDLE first = CreateFileA("f.bin", c.first_access, c.first_share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE) << c.name;
        HANDLE second = CreateFileA("f.bin", c.second_access, c.second_share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens) << c.name;
        // The error code means something only when the open was refused, so it is looked at in the
        // other branch.
        if (second != INVALID_HANDLE_VALUE)
            CloseHandle(second);
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.name;
        // The first handle stays open until here, as the second open would otherwise meet no one.
        CloseHandle(first);
        // Closed, the file is free again for anyone.
        HANDLE again = open("f.bin", GENERIC_READ, OPEN_EXISTING);
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << c.name;
        CloseHandle(again);
    }
    EXPECT_EQ(get("f.bin"), "data") << "a refused CREATE_ALWAYS or open truncates nothing";

    // A refused CREATE_ALWAYS leaves the holder's bytes alone.
    HANDLE holder = open("f.bin", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Sharing must be checked before the file is cut to nothing. In the other order the call would
    // fail and the holder's data would be lost all the same.
    EXPECT_EQ(open("f.bin", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(holder);
    EXPECT_EQ(get("f.bin"), "data");
}

TEST_F(win32_files, attributes_size_and_searches_see_what_is_there)
{
    // Two names end in .tmp after other dots, one does not end so, and a folder does, which lets
    // the search below show what its pattern takes in.
    put("a.map.1-0.tmp", "12345");
    put("b.map.tmp", "");
    put("keep.map", "x");
    fs::create_directory("dir.tmp");

    EXPECT_EQ(GetFileAttributesA("dir.tmp") & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // Only these two bits are compared, because others, such as the archive bit, may be set on an
    // ordinary file.
    EXPECT_EQ(GetFileAttributesA("keep.map") & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY), 0u);
    // The write right is taken from owner, group and others alike, so that nobody is left who may
    // write.
    fs::permissions("keep.map", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_NE(GetFileAttributesA("keep.map") & FILE_ATTRIBUTE_READONLY, 0u);
    // Given back because Windows does not delete a read-only file, which would get in the way of
    // clearing the folder.
    fs::permissions("keep.map", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(GetFileAttributesA("gone.map"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing folder on the way gives another code than a missing file in a folder that exists,
    // so a caller can tell the two apart.
    EXPECT_EQ(GetFileAttributesA("gone\\x.map"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    HANDLE file = open("a.map.1-0.tmp", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at 99 so that the zero checked below must have been written by the call.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 5u);
    EXPECT_EQ(high, 0u);
    CloseHandle(file);

    WIN32_FIND_DATAA found;
    std::string names;
    // The pattern is in capitals and the names are not, so the match must ignore case, and the
    // star must span the dots inside a.map.1-0.tmp.
    HANDLE search = FindFirstFileA(".\\*.TMP", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already filled in the first entry, so it is used before the next is asked
    // for. The order of entries is not fixed, hence the names are gathered in one string and
    // looked up there, each ended by a space and a folder marked with a slash.
    do
        names += std::string(found.cFileName) +
                 ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : "") + " ";
    while (FindNextFileA(search, &found));
    // FindNextFileA returns false for a failure as well as at the end, and only this code says the
    // list is complete. It is read before FindClose can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    for (const char *name : {"a.map.1-0.tmp ", "b.map.tmp ", "dir.tmp/ "})
        EXPECT_NE(names.find(name), std::string::npos) << name << " in " << names;
    EXPECT_EQ(names.find("keep.map"), std::string::npos) << names;

    // A search without a match gives no handle, so there is none to close.
    EXPECT_EQ(FindFirstFileA(".\\*.none", &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(win32_errors, error_codes_have_texts_that_fit_or_fail)
{
    char text[128];
    // System texts can hold places such as %1 for arguments. None are passed here, so the flag to
    // leave those places as they are is needed.
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr);
    EXPECT_GT(length, 0u);
    // The returned length does not count the terminator.
    EXPECT_EQ(strlen(text), length);
    // Four characters cannot hold the text. The call must fail with 0 rather than hand back a text
    // cut short.
    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 4, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A code without a text gives 0 as well, so a caller needs wording of its own to fall back on.
    EXPECT_EQ(FormatMessageA(flags, nullptr, 0x2fffffff, 0, text, sizeof text, nullptr), 0u);
    // Null asks for the module of the running program itself, which is always loaded.
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

}  // namespace
