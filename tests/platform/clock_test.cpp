/*
 * Checks the platform clocks against bounds rather than exact values, because a sleep may overrun
 * by an unknown amount.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, PerformanceCounterAdvancesWithSleep) {
    const int64_t start = platform::performance_counter();
    const uint64_t startMs = platform::milliseconds_since_boot();
    platform::sleep_milliseconds(20);
    // Ticks become seconds only after dividing by the frequency; both casts keep the fraction.
    const double seconds = static_cast<double>(platform::performance_counter() - start) /
                           static_cast<double>(platform::performance_frequency());
    EXPECT_GE(seconds, 0.019);
    EXPECT_LT(seconds, 2.0);
    EXPECT_GE(platform::milliseconds_since_boot() - startMs, 19u);
}

TEST(Clock, LocalTimeFieldsAreInRange) {
    const platform::LocalTime now = platform::local_time();
    EXPECT_LT(now.hour, 24u);
    EXPECT_LT(now.minute, 60u);
    // Second 60 passes, as a leap second can produce it.
    EXPECT_LT(now.second, 61u);
    EXPECT_LT(now.millisecond, 1000u);
}

}  // namespace
