// The ball grid: counts, power-law spacing, growing sizes, the running twist and the colour blend.
#include <cmath>
#include <limits>
#include <vector>

#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include "scenes/rtballs/ball_grid.h"
#include "util/color.h"

namespace {

// Builds ball grids from settings and compares the resulting instance lists with positions, sizes
// and colours worked out by hand. Build passes the settings to build_ball_grid, which fills both
// lists, one matrix and one colour per ball; Centre then reads a ball's place out of its matrix.
// The x axis varies slowest and z fastest, and the index sums in the tests depend on that order.
struct Balls {
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec4> colours;
};

Balls Build(const BallGridSettings& grid) {
    Balls balls;
    build_ball_grid(grid, balls.matrices, balls.colours);
    return balls;
}

// glm stores matrices by column, so column 3 holds the translation.
glm::vec3 Centre(const glm::mat4& matrix) {
    return glm::vec3(matrix[3]);
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(BallGridTest, DefaultsGiveAFiveCubedGridOfTouchingUnitBalls) {
    const Balls balls = Build(BallGridSettings{});
    ASSERT_EQ(balls.matrices.size(), 125u);
    ASSERT_EQ(balls.colours.size(), 125u);
    // Ball (x, y, z) is entry 25x + 5y + z, at (2x, 2y, 2z).
    ExpectNear(Centre(balls.matrices[25 * 1 + 5 * 2 + 3]), {2.0f, 4.0f, 6.0f});
    EXPECT_EQ(balls.matrices[7][0][0], 1.0f);
    // The end colours are converted to RGB before they are mixed. For the last ball that gives
    // about (0.32, 0.2, 0.8), while mixing the hues 0.2 and 0.7 first would give hue 0.6, a
    // different blue.
    const glm::vec3 first = hsl_to_rgb({0.2f, 1.0f, 0.5f});
    const glm::vec3 second = hsl_to_rgb({0.7f, 1.0f, 0.5f});
    ExpectNear(glm::vec3(balls.colours[0]), first);
    EXPECT_FLOAT_EQ(balls.colours[0].a, 0.5f);
    // The last ball is 12/15 of the way: the blend divides by the sum of the counts.
    ExpectNear(glm::vec3(balls.colours[124]), first * 0.2f + second * 0.8f);
}

TEST(BallGridTest, CountsTakeEveryWholeNumberBelowThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A count works as the limit of a loop from 0: 2.5 admits 0, 1 and 2, so three balls, and 0.1
    // still admits ball 0. NaN admits none, and a huge count stops at kMaxBallsPerAxis.
    const std::pair<float, int32_t> cases[] = {{2.5f, 3}, {3.0f, 3}, {0.1f, 1}, {0.0f, 0}, {-2.0f, 0}, {nan, 0},
                                               {1e30f, kMaxBallsPerAxis}};
    for (const auto& [count, expected] : cases) EXPECT_EQ(ball_grid_axis_count(count), expected) << count;

    BallGridSettings grid;
    grid.count = {2.5f, 1.0f, 1.0f};
    EXPECT_EQ(Build(grid).matrices.size(), 3u);
    grid.count.x = 0.0f;
    const Balls none = Build(grid);
    EXPECT_TRUE(none.matrices.empty());
    EXPECT_TRUE(none.colours.empty());
}

TEST(BallGridTest, AHugeCountEndsInsteadOfSpinningOnAFloatCounter) {
    BallGridSettings grid;
    // A float counter stops growing at 2^24 = 16777216, where adding 1 no longer changes it, so it
    // would never reach 1e9.
    grid.count = {1e9f, 1.0f, 1.0f};
    EXPECT_EQ(Build(grid).matrices.size(), static_cast<size_t>(kMaxBallsPerAxis));
}

TEST(BallGridTest, SpacingFollowsThePowerLawOfEachAxis) {
    BallGridSettings grid;
    grid.count = {4.0f, 1.0f, 1.0f};
    grid.distance.x = 1.0f;
    grid.distanceExponent.x = 2.0f;
    Balls balls = Build(grid);
    const float squares[] = {0.0f, 1.0f, 4.0f, 9.0f};
    // With one ball on y and z the entry number is x itself, and the place is distance *
    // x^exponent: 1 * 3^2 = 9 for the last.
    for (size_t x = 0; x < 4; ++x) EXPECT_NEAR(Centre(balls.matrices[x]).x, squares[x], 1e-5f);

    // Exponent 0: every column at DistX + PosX, the first one too (0 to the power 0 is 1).
    grid.distanceExponent.x = 0.0f;
    grid.position.x = 3.0f;
    balls = Build(grid);
    for (const glm::mat4& matrix : balls.matrices) EXPECT_NEAR(Centre(matrix).x, 4.0f, 1e-5f);
}

TEST(BallGridTest, SizesGrowByAHundredthOfSizeMulLessOnePerStep) {
    BallGridSettings grid;
    grid.sizeMul = 11.0f;
    const Balls balls = Build(grid);
    const glm::mat4& last = balls.matrices[124];  // x = y = z = 4
    // One step adds (11 - 1) / 100 = 0.1. The ball at x = y = z = 4 counts as four steps, not
    // twelve, so its size is 1 + 0.4.
    EXPECT_NEAR(glm::length(glm::vec3(last[0])), 1.4f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(last[2])), 1.4f, 1e-5f);
    // The translation column is not scaled.
    ExpectNear(Centre(last), {8.0f, 8.0f, 8.0f});
}

TEST(BallGridTest, ARotationStepTwistsTheGridIntoAHelix) {
    BallGridSettings grid;
    grid.rotation.z = 1.0f;
    grid.position.x = 3.0f;
    grid.count = {1.0f, 1.0f, 3.0f};
    const Balls balls = Build(grid);
    ASSERT_EQ(balls.matrices.size(), 3u);
    for (size_t z = 0; z < 3; ++z) {
        // The twist advances before a ball is placed, so the first ball is already turned by 0.1
        // radians and the third by 0.3, at about (2.87, 0.89, 4).
        const float angle = 0.1f * static_cast<float>(z + 1);
        ExpectNear(Centre(balls.matrices[z]), {3.0f * std::cos(angle), 3.0f * std::sin(angle), 2.0f * z});
    }
}

TEST(BallGridTest, TheListsKeepTheirStorageFromFrameToFrame) {
    Balls balls;
    build_ball_grid(BallGridSettings{}, balls.matrices, balls.colours);
    const glm::mat4* storage = balls.matrices.data();
    build_ball_grid(BallGridSettings{}, balls.matrices, balls.colours);
    // The same pointer shows that the second build reused the allocation; the size of 125, not
    // 250, shows that it replaced the old entries instead of adding to them.
    EXPECT_EQ(balls.matrices.data(), storage);
    EXPECT_EQ(balls.matrices.size(), 125u);
}

TEST(BallGridTest, TheTrackTableHoldsTwentySevenTracks) {
    const std::vector<SceneTrack>& tracks = ball_grid_tracks();
    ASSERT_EQ(tracks.size(), 27u);
    EXPECT_EQ(tracks.front().name, "rtblPosX");
    // Tracks are found by position here: three position tracks come first, so index 3 is the x
    // count, whose default 5 gives the five-cubed grid above.
    EXPECT_EQ(tracks[3].name, "rtblNumX");
    EXPECT_EQ(tracks[3].defaultValue, 5.0f);
    EXPECT_EQ(tracks.back().name, "rtblRotZ");
}

}  // namespace
