// The check of a map's bytes that ties a file beside a map to it: the same
// values whatever way it is worked out, on every system, as the files
// already on disk hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/map_files.h"

namespace {

// Checks that files beside maps already hold: a map file of rock and no
// flags, and one pattern's bytes cut at lengths around chunks and sections.
TEST(map_check, gives_the_values_kept_in_files_beside_maps)
{
    const size_t whole = 15999998;
    std::vector<unsigned char> rock(whole, 0), pattern(whole);
    std::fill(rock.begin(), rock.begin() + whole / 2, 1);
    unsigned state = 1;
    for (unsigned char &byte : pattern) {
        state = state * 1103515245u + 12345u;
        byte = (state >> 16) & 1;
    }
    EXPECT_EQ(map_check_of_file_bytes(rock.data(), whole), 0xb3ecc583f06d1624ull) << "rock";
    const struct {
        size_t length;
        uint64_t check;
    } rows[] = {
        {0, 0},
        {1, 0x3481a44ba07b2cc2ull},
        {7, 0x53d628cc7139df66ull},
        {8, 0x64af086393137b94ull},
        {9, 0x503f51b359acb10dull},
        {999999, 0x9bfce88c89d38cb0ull},
        {1000000, 0x5c547be89559ce56ull},
        {1000001, 0x0c0a7131182bb807ull},
        {7999999, 0xbe8e36eff29d6f53ull},
        {8000005, 0x084b59444197b3d4ull},
        {15999997, 0x04b5624f101cc52aull},
        {whole, 0x24f39b509533f37dull},
    };
    for (const auto &r : rows)
        EXPECT_EQ(map_check_of_file_bytes(pattern.data(), r.length), r.check) << r.length << " bytes";
}

}  // namespace
