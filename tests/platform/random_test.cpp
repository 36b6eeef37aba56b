#include "platform/random/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FollowsTheWindowsRuntimeSequence) {
    // The first numbers of the Windows C runtime's rand() after srand(1) and srand(42).
    platform::srand(1);
    EXPECT_EQ(platform::rand(), 41);
    EXPECT_EQ(platform::rand(), 18467);
    EXPECT_EQ(platform::rand(), 6334);
    EXPECT_EQ(platform::rand(), 26500);
    platform::srand(42);
    EXPECT_EQ(platform::rand(), 175);
    EXPECT_EQ(platform::rand(), 400);
}

TEST(Random, StaysWithinRange) {
    platform::srand(123456789u);
    for (int i = 0; i < 100000; ++i) {
        const int value = platform::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, platform::kRandMax);
    }
}

}  // namespace
