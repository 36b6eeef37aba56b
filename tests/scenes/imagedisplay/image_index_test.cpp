// Which image an "ImageNumber" value shows.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "scenes/imagedisplay/imagedisplay.h"

namespace {

// Runs a table of values through imageIndex, which drops the fraction and clamps: 2.5 of 5 gives
// 2, and 7 of 2 gives 1. NaN, negative values and an empty list give 0.
TEST(ImageIndex, TruncatedAndClampedIntoTheList) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Far beyond any integer type: converting it directly would be undefined, so the clamp has to
    // come first.
    const float huge = std::numeric_limits<float>::max();
    const struct {
        float value;
        size_t count;
        size_t index;
    } rows[] = {
        {0.0f, 2, 0}, {0.9f, 2, 0}, {1.0f, 2, 1}, {1.99f, 2, 1}, {7.0f, 2, 1}, {-3.0f, 2, 0},
        {-0.5f, 2, 0}, {nan, 2, 0},  {huge, 2, 1}, {-huge, 2, 0}, {2.5f, 5, 2}, {3.0f, 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(imageIndex(row.value, row.count), row.index) << row.value << " of " << row.count;
    }
}

}  // namespace
