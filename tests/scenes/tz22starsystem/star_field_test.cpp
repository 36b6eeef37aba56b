// The star system's stars: centred on the origin, twinkling by index and beat.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/tz22starsystem/star_field.h"

namespace {

// Exercises three star helpers as plain arithmetic, with nothing drawn. centredStars shifts a
// point list so that the middle of its bounding box, not its mean, lands on the origin.
// twinkleAlphas refills a list that the caller keeps from one beat to the next, and starDrawEnd
// turns a float into a whole count.
TEST(StarFieldTest, StarsAreCentredOnEveryAxisWhateverTheSigns) {
    const std::vector<glm::vec3> points{{-10.0f, 4.0f, 0.0f}, {30.0f, 8.0f, -2.0f}, {5.0f, 20.0f, -6.0f}};
    const std::vector<glm::vec3> stars = centredStars(points);
    ASSERT_EQ(stars.size(), points.size());
    EXPECT_EQ(stars[0], glm::vec3(-20.0f, -8.0f, 3.0f)) << "centre (10, 12, -3)";
    for (int axis = 0; axis < 3; ++axis) {
        float low = stars[0][axis];
        float high = low;
        for (const glm::vec3& s : stars) {
            low = std::min(low, s[axis]);
            high = std::max(high, s[axis]);
        }
        EXPECT_FLOAT_EQ(low + high, 0.0f) << axis;
    }
    EXPECT_TRUE(centredStars({}).empty());
}

TEST(StarFieldTest, StarZeroTwinklesWithTheBeatAloneAndEveryAlphaStaysInRange) {
    std::vector<float> alphas;
    for (const double beats : {0.0, 1.0, 7.5, 100.0}) {
        twinkleAlphas(500, beats, alphas);
        ASSERT_EQ(alphas.size(), 500u);
        // For star 0 the base is 0.7 plus or minus 0.3, so it runs from 0.4 to 1.0 and its cube
        // from 0.064 to 1, the limits checked below.
        EXPECT_NEAR(alphas[0], std::pow(std::sin(0.3 * beats) * 0.3 + 0.7, 3.0), 1e-5) << beats;
        for (const float a : alphas) {
            EXPECT_GE(a, 0.064f - 1e-6f);
            EXPECT_LE(a, 1.0f + 1e-6f);
        }
    }
}

TEST(StarFieldTest, TheDrawCountIsTruncatedAndZeroOrBelowDrawsAll) {
    EXPECT_EQ(starDrawEnd(0.0f), 0u);
    EXPECT_EQ(starDrawEnd(10.9f), 10u);
    EXPECT_EQ(starDrawEnd(-5.0f), 0u);
    EXPECT_EQ(starDrawEnd(100000.0f), 100000u);
}

}  // namespace
