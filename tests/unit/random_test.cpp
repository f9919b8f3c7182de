/*
 * Checks that one random_skip by a count leaves the same 32-bit state as that many random_step
 * calls, both starting from 12345, including a count of zero.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "world/random.h"

// A skip lands where as many single draws would.
TEST(random, a_skip_of_n_draws_ends_where_n_draws_end)
{
    const uint32_t counts[] = {0, 1, 2, 3, 7, 64, 1000, 1152000, 5000001};
    for (uint32_t count : counts) {
        uint32_t stepped = 12345, skipped = 12345;
        for (uint32_t i = 0; i < count; ++i)
            random_step(stepped);
        random_skip(skipped, count);
        EXPECT_EQ(skipped, stepped) << count << " draws";
    }
}
