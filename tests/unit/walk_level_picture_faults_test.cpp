// A level picture that fails at any call of its writing leaves the old
// picture as it was and nothing of the new one, and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/testing.h"
#include "support/file_folder.h"
#include "support/rock_maps.h"
#include "walk/level_picture.h"

namespace {

// Makes write_level_picture fail at one platform call after another and checks what is left on
// disk. Each row puts an old picture in place, plans one failure, writes level 7 and then compares
// the outcome, the reason, the old file's content and the number of files in the folder. TearDown
// clears planned failures before it frees the maps and the folder.
class level_picture_faults : public file_folder_test {
  protected:
    void SetUp() override
    {
        file_folder_test::SetUp();
        std::filesystem::create_directory("map");
        make_rock_maps();
    }
    void TearDown() override
    {
        test_reset_platform();
        free_rock_maps();
        file_folder_test::TearDown();
    }
};

TEST_F(level_picture_faults, a_failed_call_keeps_the_old_picture_and_leaves_nothing_beside_it)
{
    const struct {
        const char *call;
        DWORD error;  // 0: the call's own
        const char *reason;
    } rows[] = {
        {"CreateFileA", ERROR_ACCESS_DENIED, "Picture not written: map folder read-only"},
        {"CreateFileA", ERROR_DISK_FULL, "Picture not written: disk full"},
        {"WriteFile", ERROR_HANDLE_DISK_FULL, "Picture not written: disk full"},
        {"WriteFile", ERROR_WRITE_FAULT, "Picture not written: cannot write it"},
        {"FlushFileBuffers", 0, "Picture not written: cannot write it"},
        {"MoveFileExA", 0, "Picture not written: cannot replace the old one"},
    };
    for (const auto &r : rows) {
        put("map/level7.png", "the old picture");
        // The same call is failed with different codes, because the reason shown depends on the
        // code as well as on the call.
        if (r.error)
            test_fail_call_with(r.call, 1, r.error);
        else
            test_fail_next(r.call);
        const picture_outcome got = write_level_picture(7);
        // Reset before the checks, so that no planned failure carries over into the next row.
        test_reset_platform();
        EXPECT_FALSE(got.done) << r.call;
        EXPECT_STREQ(r.reason, got.reason) << r.call;
        EXPECT_EQ("the old picture", get("map/level7.png")) << r.call;
        // The one entry is the old picture; a partly written file left beside it would make two.
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator("map"), {})) << r.call << ": a file left";
    }
}

}  // namespace
