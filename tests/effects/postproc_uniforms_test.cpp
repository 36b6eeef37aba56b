/*
 * Checks the functions that compute the effects' shader values, by calling them directly with
 * literal inputs and without a GL context. The tests share no state, so each can run alone. Exact
 * comparison is used where the very float result matters, and a tolerance where the expected
 * number is a rounded decimal.
 */
#include "effects/postproc_uniforms.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace Effects;

TEST(PostProcUniforms, ProjectionMapsTheUnitSquareOntoClipSpace) {
    const glm::mat4 matrix = unit_square_projection();
    // glm stores a matrix column by column, so elements 12 to 14 are the translation. With scale 2
    // and offset -1, x = 0 lands on -1 and x = 1 on 1.
    const float* elements = &matrix[0][0];
    for (int index = 0; index < 16; ++index) {
        float expected = 0.0f;
        switch (index) {
        case 0:
        case 5: expected = 2.0f; break;
        case 10:
        case 12:
        case 13: expected = -1.0f; break;
        case 15: expected = 1.0f; break;
        default: break;
        }
        EXPECT_EQ(elements[index], expected) << "element " << index;
    }
    // The loop accepts either zero, since -0.0f == 0.0f, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(elements[14]));  // -0.0, as the projection formula gives it
}

TEST(PostProcUniforms, DitherBlocksShrinkWithTheCubeOfTheFactor) {
    EXPECT_EQ(dither_blocks(1920, 823, 0.0f), glm::vec2(1920.0f, 823.0f));
    // The base is 1 - 0.85 * 0.5 = 0.575 and its cube 0.190109, which leaves 365.01 of 1920 blocks
    // and 156.46 of 823.
    const glm::vec2 blocks = dither_blocks(1920, 823, 0.5f);
    EXPECT_FLOAT_EQ(blocks.x / 1920.0f, 0.19010936f);
    EXPECT_NEAR(blocks.x, 365.01f, 0.005f);
    EXPECT_NEAR(blocks.y, 156.46f, 0.005f);
    // The cube in double, rounded once: bit-exact against that computation.
    const double base = static_cast<double>(1.0f - 0.85f * 0.5f);
    EXPECT_EQ(blocks.x, 1920.0f * static_cast<float>(base * base * base));
    // Above 1 / 0.85 the base is negative and so are the blocks.
    const glm::vec2 negative = dither_blocks(100, 50, 2.0f);
    // Here the base is 1 - 1.7 = -0.7 and its cube -0.343, giving about -34 and -17 blocks: the
    // result is not clamped at zero.
    EXPECT_LT(negative.x, 0.0f);
    EXPECT_LT(negative.y, 0.0f);
}

TEST(PostProcUniforms, FadeSelectsWhiteOrBlackBySignAndAmountByMagnitude) {
    const struct {
        float value;
        glm::vec2 expected;
    } rows[] = {
        {0.0f, {0.0f, 0.0f}},  {-0.0f, {0.0f, 0.0f}}, {-0.3f, {0.0f, 0.3f}},
        {0.3f, {1.0f, 0.3f}},  {1.0f, {1.0f, 1.0f}},  {-1.0f, {0.0f, 1.0f}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fade_color(row.value), row.expected) << row.value;
    }
    // NaN is not greater than zero, so the selector stays 0. The amount is left unchecked, as a
    // NaN there would compare unequal to everything.
    EXPECT_EQ(fade_color(std::numeric_limits<float>::quiet_NaN()).x, 0.0f);
}

TEST(PostProcUniforms, BlurFilmAndLensValues) {
    EXPECT_FLOAT_EQ(blur_scale(2.5f), 0.0025f);
    EXPECT_EQ(blur_scale(2.5f), 2.5f * 0.001f);
    EXPECT_EQ(film_time(0.0), 999.9953f);
    EXPECT_EQ(film_time(16.25), 16.25f + 999.9953f);
    // Beats are rounded to float before the single-precision sum.
    const double beats = 1.0 + 1e-9;
    EXPECT_EQ(film_time(beats), static_cast<float>(beats) + 999.9953f);
    EXPECT_EQ(film_contrast(0.0f), 1.0f);
    EXPECT_EQ(film_contrast(-0.5f), 0.5f);
    EXPECT_FLOAT_EQ(lens_aspect(1920, 823), 2.332928f);
    EXPECT_EQ(lens_aspect(100, 100), 1.0f);
}

TEST(PostProcUniforms, LensSunColourIsTheHslColour) {
    const glm::vec3 red = lens_sun_color(0.0f, 1.0f, 0.5f);
    EXPECT_NEAR(red.r, 1.0f, 1e-6f);
    EXPECT_NEAR(red.g, 0.0f, 1e-6f);
    EXPECT_NEAR(red.b, 0.0f, 1e-6f);
    // The default: a light pink (hue 320 degrees): red highest, green lowest.
    const glm::vec3 sun = lens_sun_color(0.89f, 0.29f, 0.8f);
    EXPECT_GT(sun.r, sun.b);
    EXPECT_GT(sun.b, sun.g);
    // HSL lightness is the mean of the largest and smallest components, so this recovers the 0.8
    // passed in.
    EXPECT_NEAR((std::max(sun.r, std::max(sun.g, sun.b)) + std::min(sun.r, std::min(sun.g, sun.b))) / 2.0f, 0.8f,
                1e-5f);
}

}  // namespace
