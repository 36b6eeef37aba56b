/*
 * Checks the arithmetic behind the loading bar: how counter and count advance, when the fade
 * applies, and where the corners lie. Nothing is drawn.
 */
#include "util/loading_screen/loading_screens.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingProgress, PackReadCountsUsedEntries) {
    EXPECT_EQ(next_loading_progress(1, 0, 0, 0).count, 0);
    const LoadingProgress progress = next_loading_progress(1, 17, 40, 12);
    EXPECT_EQ(progress.counter, 12);
    EXPECT_EQ(progress.count, 40);
}

// The counter wraps at the measure, so 499 is followed by 0 and not by 500.
TEST(LoadingProgress, OtherModesCycleOverFiveHundredRedraws) {
    for (const int32_t mode : {0, 2}) {
        LoadingProgress progress = next_loading_progress(mode, 0, 40, 12);
        EXPECT_EQ(progress.counter, 1);
        EXPECT_EQ(progress.count, 500);
        progress = next_loading_progress(mode, 499, 0, 0);
        EXPECT_EQ(progress.counter, 0);
    }
}

// Exactly half, 20 of 40, still has full brightness; the fade begins at 21. An empty measure
// counts as not yet half.
TEST(LoadingBar, BrightnessFollowsTheFadeAfterHalfTheMeasure) {
    EXPECT_EQ(loading_bar_brightness({20, 40}, 0.3f), 1.0f);
    EXPECT_EQ(loading_bar_brightness({21, 40}, 0.3f), 0.3f);
    EXPECT_EQ(loading_bar_brightness({0, 0}, 0.3f), 1.0f);
}

// Five quads of four x, y corners fill the 40 floats, so quad q starts at 8 * q: index 34 is the
// second corner's x in the fill, the last quad.
TEST(LoadingBar, CornersOfTheFiveQuads) {
    float corners[40];
    loading_bar_corners({250, 500}, -0.24f, 16.0f / 9.0f, corners);
    const float top = -0.24f + 0.32f;
    const float bottom = -0.24f + 0.30f;
    const float thickness = 16.0f / 9.0f * 0.002f;
    // Upper line.
    EXPECT_FLOAT_EQ(corners[0], 0.28f);
    EXPECT_FLOAT_EQ(corners[1], top);
    EXPECT_FLOAT_EQ(corners[5], top - thickness);
    // Lower line grows upwards.
    EXPECT_FLOAT_EQ(corners[13], bottom + thickness);
    // Left and right lines.
    EXPECT_FLOAT_EQ(corners[18], 0.278f);
    EXPECT_FLOAT_EQ(corners[26], 0.722f);
    // Fill: half way.
    EXPECT_FLOAT_EQ(corners[34], 0.28f + 0.44f * 0.5f);
    EXPECT_FLOAT_EQ(corners[37], bottom);

    // With a count of 0 the fill collapses onto its left edge at 0.28 instead of dividing by zero.
    loading_bar_corners({0, 0}, 0.0f, 1.0f, corners);
    EXPECT_FLOAT_EQ(corners[34], 0.28f);
}

}  // namespace
