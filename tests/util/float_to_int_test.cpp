/*
 * Checks how doubles become integers through truncate_to_int, which holds the int32 range, and
 * truncate_clamped, which takes its bounds from the caller. NaN, infinities and values past either
 * end have their own rows because a plain C++ cast of them is undefined behaviour.
 */
#include "util/float_to_int.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

TEST(TruncateToInt, TruncatesTowardZeroAndHoldsTheInt32Range) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {{2.9, 2},          {-2.9, -2},          {-0.5, 0},         {kNaN, 0},
                 {2147483646.9, 2147483646}, {2147483647.0, kMax32}, {1e20, kMax32}, {kInf, kMax32},
                 {-2147483648.0, kMin32},   {-2147483649.5, kMin32}, {-kInf, kMin32}};
    for (const auto& test : cases) {
        EXPECT_EQ(truncate_to_int(test.value), test.expected) << test.value;
    }
}

// NaN turns into 0 first and is clamped after that: [1, 64] gives 1, [-5, -1] gives -1, and [-3,
// 3] keeps the 0.
TEST(TruncateClamped, NaNCountsAsZeroKeptInsideTheRange) {
    const struct {
        double value;
        int32_t low, high, expected;
    } cases[] = {
        {kNaN, 0, 64, 0},   {kNaN, 1, 64, 1},     {kNaN, -5, -1, -1}, {kNaN, -3, 3, 0},
        {63.99, 0, 64, 63}, {64.5, 0, 64, 64},    {-0.99, 1, 64, 1},  {-kInf, 0, 64, 0},
        {kInf, 0, 64, 64},  {-7.5, -10, 10, -7},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(truncate_clamped(test.value, test.low, test.high), test.expected)
            << test.value << " in [" << test.low << ", " << test.high << "]";
    }
}

TEST(TruncateClamped, TheWholeInt64RangeHasNoUndefinedEnd) {
    // 2^63 itself is no int64; the largest double below it is.
    EXPECT_EQ(truncate_clamped(9223372036854775808.0, kMin64, kMax64), kMax64);
    // Doubles just below 2^63 are 1024 apart, so 2^63 - 1024 must come through unchanged and not
    // be pulled up to kMax64.
    EXPECT_EQ(truncate_clamped(9223372036854774784.0, kMin64, kMax64), int64_t{9223372036854774784});
    // -2^63 is exactly representable and equals kMin64, so the lower end needs no such neighbour.
    EXPECT_EQ(truncate_clamped(-9223372036854775808.0, kMin64, kMax64), kMin64);
    EXPECT_EQ(truncate_clamped(-1e300, kMin64, kMax64), kMin64);
    EXPECT_EQ(truncate_clamped(kNaN, kMin64, kMax64), 0);
    EXPECT_EQ(truncate_clamped(-1.5, kMin64, kMax64), -1);
}

}  // namespace
