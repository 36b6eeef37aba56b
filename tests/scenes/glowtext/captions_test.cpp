// The caption pairs and the font choice of the glowing captions.
#include <cmath>

#include <gtest/gtest.h>

#include "scenes/glowtext/glowtext.h"

namespace {

// Tables of inputs pin down how a float track value becomes a choice: captionLines turns a scene
// value into a caption pair, and captionFontIndex turns a value and a list size into an index.
// Both drop the fraction towards zero, so -0.5 still means 0, and both treat NaN as 0.
TEST(GlowTextCaptions, TheSceneTrackChoosesThePair) {
    struct Row {
        float scene;
        const char* first;
        const char* second;
    };
    const Row table[] = {
        {0.0f, "Crate Away", "Crate Away"}, {0.99f, "Crate Away", "Crate Away"}, {-0.5f, "Crate Away", "Crate Away"},
        {1.0f, "Fuck It", "Fuck It"}, {2.7f, "Something else", "Entirely"},
        {3.0f, "Placeholder text", "is placeholding"}, {-1.0f, "Placeholder text", "is placeholding"},
        {NAN, "Crate Away", "Crate Away"}, {1.0e20f, "Placeholder text", "is placeholding"},
    };
    for (const Row& row : table) {
        const auto [first, second] = captionLines(row.scene);
        EXPECT_EQ(first, row.first) << row.scene;
        EXPECT_EQ(second, row.second) << row.scene;
    }
}

// With 2 fonts the valid indices are 0 and 1, so 7.0 ends at 1. A count of 0 still returns 0,
// which is no element of an empty list.
TEST(GlowTextCaptions, FontIndexIsClampedToTheList) {
    EXPECT_EQ(captionFontIndex(-3.0f, 2), 0u);
    EXPECT_EQ(captionFontIndex(0.9f, 2), 0u);
    EXPECT_EQ(captionFontIndex(1.0f, 2), 1u);
    EXPECT_EQ(captionFontIndex(7.0f, 2), 1u);
    EXPECT_EQ(captionFontIndex(NAN, 2), 0u);
    EXPECT_EQ(captionFontIndex(1.0e20f, 2), 1u);
    EXPECT_EQ(captionFontIndex(5.0f, 0), 0u);
}

}  // namespace
