/*
 * Checks the picture geometry by comparing results with numbers worked out by hand: letterbox
 * rectangles, perspective matrix entries, and the view matrices of the cube faces. The range
 * predicates are tested directly, and their fatal counterparts are run in a child process, where
 * the exit code and message are matched. Viewports are whole pixels and compare exactly, while
 * computed matrix entries get a small tolerance.
 */
#include "util/camera/projection.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/fatal_exit.h"
#include "util/camera/cube_faces.h"

namespace {

// The height is the width divided by the aspect, cut to a whole number, and half of the remaining
// height becomes the offset. For 1920 x 1080 at 21:9 that is 822.86, so 822, and (1080 - 822) / 2
// = 129. Halving rounds towards zero: (1 - 320) / 2 gives -159.
TEST(LetterboxViewport, FitsThePictureToTheWidthAndCentresIt) {
    const struct {
        int32_t width;
        int32_t height;
        float aspect;
        Viewport expected;
    } cases[] = {
        {1920, 1080, 21.0f / 9.0f, {0, 129, 1920, 822}},
        {1920, 1080, 16.0f / 9.0f, {0, 0, 1920, 1080}},
        {640, 480, 2.0f, {0, 80, 640, 320}},
        {640, 0, 2.0f, {0, -159, 640, 320}},     // a height of 0 counts as 1
        {1000, 100, 1.0f, {0, -450, 1000, 1000}},  // taller than the area: negative offset
        {0, 0, 1.0f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LetterboxViewport(c.width, c.height, c.aspect), c.expected)
            << c.width << " x " << c.height << " at " << c.aspect;
    }
}

// Dividing by 0 or -0 gives an infinity, which is clamped to the end of the int32_t range, and NaN
// becomes a height of 0. The negative case needs 64-bit arithmetic, because 480 - INT32_MIN does
// not fit in 32 bits although half of it does.
TEST(LetterboxViewport, DegenerateAspectsGiveDefinedValues) {
    EXPECT_EQ(LetterboxViewport(640, 480, 0.0f), (Viewport{0, (480 - INT32_MAX) / 2, 640, INT32_MAX}));
    EXPECT_EQ(LetterboxViewport(640, 480, -0.0f), (Viewport{0, static_cast<int32_t>((480LL - INT32_MIN) / 2), 640,
                                                           INT32_MIN}));
    EXPECT_EQ(LetterboxViewport(640, 480, std::numeric_limits<float>::quiet_NaN()), (Viewport{0, 240, 640, 0}));
}

// GLM indexes by column first. With these inputs the depth entries are -(3 + 1) / (3 - 1) = -2 and
// -2 * 3 * 1 / (3 - 1) = -3, and the x scale is 1 / (1 * 2) = 0.5.
TEST(PerspectiveProjection, HasTheRightHandedEntriesAndZerosElsewhere) {
    // 90 degrees: t = 1. Aspect 2, near 1, far 3.
    const glm::mat4 projection = PerspectiveProjection(90.0f, 2.0f, 1.0f, 3.0f);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float expected = 0.0f;
            if (column == 0 && row == 0) expected = 0.5f;
            if (column == 1 && row == 1) expected = 1.0f;
            if (column == 2 && row == 2) expected = -2.0f;
            if (column == 2 && row == 3) expected = -1.0f;
            if (column == 3 && row == 2) expected = -3.0f;
            EXPECT_NEAR(projection[column][row], expected, 1e-6f) << column << "," << row;
        }
    }
    const glm::mat4 narrow = PerspectiveProjection(45.0f, 1.0f, 0.1f, 1000.0f);
    // The field of view is the full vertical angle in degrees, so 45 enters the tangent as 22.5.
    EXPECT_NEAR(narrow[1][1], 1.0f / std::tan(22.5f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_EQ(CubeFaceProjection(0.01f, 20.0f), PerspectiveProjection(90.0f, 1.0f, 0.01f, 20.0f));
}

TEST(ProjectionChecks, AcceptTheirRangesInclusive) {
    EXPECT_TRUE(ProjectionSizeIsSane(0, 0));
    EXPECT_TRUE(ProjectionSizeIsSane(10000, 10000));
    EXPECT_FALSE(ProjectionSizeIsSane(10001, 1080));
    EXPECT_FALSE(ProjectionSizeIsSane(1920, -1));
    EXPECT_TRUE(NearFarAreValid(0.0f, 0.0f));
    EXPECT_FALSE(NearFarAreValid(-0.1f, 10.0f));
    EXPECT_FALSE(NearFarAreValid(0.1f, -10.0f));
    // NaN must be refused too, so the check has to be one that an unordered comparison fails.
    EXPECT_FALSE(NearFarAreValid(std::numeric_limits<float>::quiet_NaN(), 10.0f));
}

TEST(ProjectionChecksDeathTest, AreFatalWithTheirMessages) {
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckProjectionSize(10001, 1080); }), testing::ExitedWithCode(1),
                "Sanity check failed on width/height 10001/1080");
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckNearFar(-0.5f, 100.0f); }), testing::ExitedWithCode(1),
                "Invalid znear/zfar of -0.5/100");
}

TEST(CubeFaces, EachViewLooksDownItsAxis) {
    const auto views = CubeFaceViews();
    for (size_t face = 0; face < views.size(); ++face) {
        // Directions and views share the face index, so both lists must keep the same order. The w
        // of 1 makes this a point, so a stray translation in a view would show up as well.
        const glm::vec3 look = CubeFaceDirections()[face].look;
        // The point one unit along the face's axis lies straight ahead: (0, 0, -1) in view space.
        const glm::vec4 ahead = views[face] * glm::vec4(look, 1.0f);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-6f) << face;
        EXPECT_NEAR(ahead.y, 0.0f, 1e-6f) << face;
        EXPECT_NEAR(ahead.z, -1.0f, 1e-6f) << face;
    }
}

}  // namespace
