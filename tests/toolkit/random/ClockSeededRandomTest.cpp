/*
 * Checks that two unseeded generators agree draw for draw, and that one seeded from the clock
 * reaches each value below its bound.
 */
#include "ClockSeededRandom.h"

#include <gtest/gtest.h>

TEST(ClockSeededRandom, StartsFromTheSameSequenceUntilSeeded)
{
    ClockSeededRandom first, second;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(first.IntBelow(600), second.IntBelow(600));
        const double r = first.Real();
        ASSERT_EQ(r, second.Real());
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(ClockSeededRandom, IntegersCoverTheirRange)
{
    ClockSeededRandom random;
    random.SeedFromClock();
    int seen[8] = {};
    for (int i = 0; i < 8000; ++i) {
        const int k = random.IntBelow(8);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 8);
        ++seen[k];
    }
    // An even spread gives 8000 / 8 = 1000 of each value; asking for over 800 leaves room for
    // chance, as the seed varies.
    for (int k = 0; k < 8; ++k)
        EXPECT_GT(seen[k], 800) << k;
}
