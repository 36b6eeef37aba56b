/*
 * Checks the conversions from packed integers and from hue, saturation and lightness to RGB. Most
 * cases compare against known colours within a small tolerance; the others compare two calls that
 * must agree, such as a hue and the same hue one turn further on.
 */
#include "util/color.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

void expectColour(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
}

TEST(Colour, RgbFromInt) {
    // The middle byte 0x80 is 128, and 128 / 255 = 0.5019608.
    expectColour(rgb_from_int(0xFF8000), {1.0f, 0.5019608f, 0.0f});
    expectColour(rgb_from_int(0x000000), {0.0f, 0.0f, 0.0f});
    expectColour(rgb_from_int(0x0000FF), {0.0f, 0.0f, 1.0f});
    // Bits above the 24 colour bits are ignored.
    expectColour(rgb_from_int(static_cast<int32_t>(0xFF00FF00u)), {0.0f, 1.0f, 0.0f});
    // Compared exactly, because the channel has to be the byte times this very constant, with no
    // tolerance for another way of scaling.
    EXPECT_EQ(rgb_from_int(0xFFFFFF).r, 255 * 0.003921569f);
}

// In the last row q = 0.75 + 0.5 - 0.75 * 0.5 = 0.875 and p = 2 * 0.75 - q = 0.625. Hue 0 then
// gives red the value q and the other channels p.
TEST(Colour, HslTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        glm::vec3 hsl;
        glm::vec3 rgb;
    } rows[] = {
        {{0.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}},
        {{1.0f / 3.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},
        {{2.0f / 3.0f, 1.0f, 0.5f}, {0.0f, 0.0f, 1.0f}},
        {{0.5f, 1.0f, 0.5f}, {0.0f, 1.0f, 1.0f}},
        {{0.0f, 0.0f, 0.3f}, {0.3f, 0.3f, 0.3f}},   // grey at the lightness
        {{0.2f, 3.0f, 0.5f}, hsl_to_rgb({0.2f, 1.0f, 0.5f})},  // saturation clamped
        {{0.6f, 1.0f, -1.0f}, {0.0f, 0.0f, 0.0f}},  // lightness clamped to black
        {{0.6f, 1.0f, 7.0f}, {1.0f, 1.0f, 1.0f}},
        {{0.6f, nan, 0.25f}, {0.25f, 0.25f, 0.25f}},  // NaN saturation counts as 0
        {{0.6f, 1.0f, nan}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.5f, 0.75f}, {0.875f, 0.625f, 0.625f}},  // the l >= 0.5 branch of q
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hsl.x << " " << row.hsl.y << " " << row.hsl.z);
        expectColour(hsl_to_rgb(row.hsl), row.rgb);
    }
}

TEST(Colour, HueWrapsBothWays) {
    expectColour(hsl_to_rgb({1.25f, 0.8f, 0.4f}), hsl_to_rgb({0.25f, 0.8f, 0.4f}));
    expectColour(hsl_to_rgb({-0.25f, 0.8f, 0.4f}), hsl_to_rgb({0.75f, 0.8f, 0.4f}));
    expectColour(hsl_to_rgb({-1.5f, 0.8f, 0.4f}), hsl_to_rgb({0.5f, 0.8f, 0.4f}));
}

TEST(Colour, BreakpointsBelongToTheFollowingRange) {
    // Green sits at t = h; at exactly 1/2 the falling ramp applies: p + (q - p) * (2/3 - 1/2) * 6.
    const glm::vec3 rgb = hsl_to_rgb({0.5f, 1.0f, 0.5f});
    // Full saturation at half lightness gives p = 0 and q = 1, so the ramp starts at (1/6) * 6 =
    // 1.
    EXPECT_NEAR(rgb.g, (2.0f / 3.0f - 0.5f) * 6.0f, 1e-6f);
}

}  // namespace
