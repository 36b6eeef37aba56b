/*
 * Checks fit_letterbox against a table of window sizes and aspect ratios, including a zero height
 * and sizes that do not divide evenly.
 */
#include "util/letterbox.h"

#include <gtest/gtest.h>

namespace {

// For 2560x1080 at 16:9 the height limits: 1080 * 16 / 9 = 1920 wide, and x = (2560 - 1920) / 2 =
// 320. For 17x17 the width limits: 9.56 is cut to 9, and y = 8 / 2 = 4.
TEST(Letterbox, FitsTheLargestCentredRectangle) {
    const struct {
        int32_t windowWidth, windowHeight;
        float aspect;
        Letterbox expected;
    } rows[] = {
        {1920, 1080, 21.0f / 9.0f, {0, 129, 1920, 822}},  // bars top and bottom, 822.857 truncated
        {1920, 1080, 16.0f / 9.0f, {0, 0, 1920, 1080}},   // equal ratios: the whole window
        {1000, 1000, 16.0f / 9.0f, {0, 219, 1000, 562}},
        {2560, 1080, 16.0f / 9.0f, {320, 0, 1920, 1080}},  // bars left and right
        {800, 0, 16.0f / 9.0f, {399, 0, 1, 1}},            // a height of 0 counts as 1
        {17, 17, 16.0f / 9.0f, {0, 4, 17, 9}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.windowWidth << "x" << row.windowHeight << " @" << row.aspect);
        const Letterbox box = fit_letterbox(row.windowWidth, row.windowHeight, row.aspect);
        EXPECT_EQ(box.x, row.expected.x);
        EXPECT_EQ(box.y, row.expected.y);
        EXPECT_EQ(box.width, row.expected.width);
        EXPECT_EQ(box.height, row.expected.height);
    }
}

}  // namespace
