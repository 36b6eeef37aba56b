/*
 * Exercises the numeric steps that turn curves into contour points, on plain numbers and without a
 * graphics context. A height is ramped towards a level along x, points are added one at a time
 * with repeats nudged apart and long gaps filled, and cubic curves are split into short pieces.
 * Contour points go through addContourPoint, whose result depends on what the contour already
 * holds, so the order of the calls matters. Broken input such as NaN or huge coordinates has to
 * end in a bounded result or an exception.
 */
#include "util/vectorengine/contour.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using Vectors::blendYTowards;

TEST(BlendYTowards, RampsYTowardsTheLevelInEitherDirection) {
    // Halfway from 0 to 10 the height 1 moves half the way to level 5: 1 + (5 - 1) * 0.5 = 3. At
    // or before from it stays, at or past to it is the level. With from equal to to there is no
    // ramp to divide by, and x = 4 counts as not yet started.
    const struct {
        float from, to, x, y, expected;
    } cases[] = {
        {0, 10, 5, 1, 3},  {0, 10, 12, 1, 5}, {0, 10, -1, 1, 1}, {0, 10, 0, 1, 1}, {0, 10, 10, 1, 5},
        {10, 0, 5, 1, 3},  {10, 0, -1, 1, 5}, {10, 0, 12, 1, 1}, {10, 0, 10, 1, 1}, {4, 4, 3, 1, 5},
        {4, 4, 4, 1, 1},
    };
    for (const auto& c : cases) {
        glm::vec3 point(c.x, c.y, 7.0f);
        blendYTowards(point, 5.0f, c.from, c.to);
        EXPECT_FLOAT_EQ(point.y, c.expected) << c.from << " " << c.to << " x=" << c.x;
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.z, 7.0f);
    }
}

TEST(JitterTable, EightOffsetsAroundThePoint) {
    // Eight x, y pairs going clockwise from the upper right; the order decides which way each
    // repeat is moved.
    const float expected[16] = {0.001f, 0.001f, 0.001f, 0,      0.001f, -0.001f, 0,      -0.001f,
                                -0.001f, -0.001f, -0.001f, 0, -0.001f, 0.001f,  0, 0.001f};
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(Vectors::kJitterTable[i], expected[i]) << i;
    }
}

TEST(Contour, DuplicatesAreDisplacedInTurnAndWrapAfterEight) {
    std::vector<double> points;
    Vectors::Contour contour(points);
    addContourPoint(contour, 1.0, 2.0, 0.0);
    // The step of 0 turns gap filling off, so each call adds exactly one point.
    for (int i = 0; i < 9; ++i) {
        addContourPoint(contour, 1.0, 2.0, 0.0);
    }
    ASSERT_EQ(contour.pointCount(), 10u);
    for (int i = 0; i < 9; ++i) {
        const glm::dvec3 p = contour.point(static_cast<size_t>(i) + 1);
        // The ninth repeat, i = 8, uses pair 0 again and lands exactly where the first repeat did.
        // Offsets count from the original point and do not add up.
        const int pair = (i % 8) * 2;
        EXPECT_EQ(p.x, 1.0 + static_cast<double>(Vectors::kJitterTable[pair])) << i;
        EXPECT_EQ(p.y, 2.0 + static_cast<double>(Vectors::kJitterTable[pair + 1])) << i;
    }
}

TEST(Contour, NegativeZeroIsTheSamePoint) {
    std::vector<double> points;
    Vectors::Contour contour(points);
    addContourPoint(contour, 0.0, 0.0, 0.0);
    // The two zeros compare equal but differ in their bits, so matching points by raw bytes would
    // miss this repeat.
    addContourPoint(contour, -0.0, 0.0, 0.0);
    EXPECT_EQ(contour.point(1).x, 0.001f);
}

TEST(Contour, GapsAreFilledEveryStepNeverAtTheEnds) {
    const struct {
        double length, step;
        size_t added;
    } cases[] = {{10, 4, 2}, {8, 4, 1}, {4, 4, 0}, {3, 4, 0}, {10, 1, 9}, {10, 0, 0}, {10, -1, 0}};
    // Length 10 with step 4 adds points at 4 and 8 and leaves a shorter last piece. Length 8 adds
    // just 4, since a point at 8 would double the end.
    for (const auto& c : cases) {
        std::vector<double> points;
        Vectors::Contour contour(points);
        addContourPoint(contour, 0.0, 0.0, c.step);
        addContourPoint(contour, c.length, 0.0, c.step);
        ASSERT_EQ(contour.pointCount(), c.added + 2) << c.length << " step " << c.step;
        for (size_t k = 1; k <= c.added; ++k) {
            EXPECT_DOUBLE_EQ(contour.point(k).x, c.step * static_cast<double>(k));
        }
    }
}

TEST(Contour, AGapNeedingTooManyPointsIsAnError) {
    std::vector<double> points;
    Vectors::Contour contour(points);
    addContourPoint(contour, 0.0, 0.0, 0.1);
    // This gap would need about 1e31 points, so it must be refused instead of filled.
    EXPECT_THROW(addContourPoint(contour, 1e30, 0.0, 0.1), std::runtime_error);
    // A distance to NaN is NaN too, and it must neither count as too many points nor throw.
    EXPECT_NO_THROW(addContourPoint(contour, std::nan(""), 0.0, 0.1));
}

TEST(SubdivideCubic, EmitsMidpointsOfFlatPiecesInOrder) {
    std::vector<glm::vec2> out;
    Vectors::subdivideCubic(out, 3, 0.2f, {0, 0}, {0, 10}, {10, 10}, {10, 0});
    ASSERT_GE(out.size(), 8u);
    for (size_t i = 0; i < out.size(); ++i) {
        // The bounds are strict because midpoints are emitted, never the curve's two ends.
        EXPECT_GT(out[i].x, 0.0f);
        EXPECT_LT(out[i].x, 10.0f);
        if (i > 0) {
            EXPECT_GT(out[i].x, out[i - 1].x);
        }
    }
    // Piece 0 of 8 at minimum depth: its midpoint is the curve at t = 1/16.
    const float t = 1.0f / 16.0f;
    const float s = 1.0f - t;
    // Terms with a zero coordinate are left out of the cubic formula. At t = 1/16 it gives about x
    // = 0.112 and y = 1.758.
    EXPECT_NEAR(out[0].x, 3 * s * t * t * 10 + t * t * t * 10, 1e-4);
    EXPECT_NEAR(out[0].y, 3 * s * s * t * 10 + 3 * s * t * t * 10, 1e-4);
}

TEST(SubdivideCubic, StraightCurveGivesEightPiecesAndDegenerateCurvesEnd) {
    std::vector<glm::vec2> out;
    Vectors::subdivideCubic(out, 3, 0.2f, {0, 0}, {1, 0}, {2, 0}, {3, 0});
    // The minimum depth of 3 splits even a straight line into 2^3 = 8 pieces.
    EXPECT_EQ(out.size(), 8u);
    out.clear();
    Vectors::subdivideCubic(out, 3, 0.2f, {5, 5}, {5, 5}, {5, 5}, {5, 5});
    EXPECT_EQ(out.size(), 8u);
    for (const glm::vec2 bad : {glm::vec2(std::nanf(""), 0.0f), glm::vec2(1e30f, 1e30f), glm::vec2(INFINITY, 0.0f)}) {
        out.clear();
        Vectors::subdivideCubic(out, 3, 0.2f, {0, 0}, bad, {-1e30f, 3e29f}, {10, 0});
        // Such points may never pass as flat, so the depth cap is what ends the recursion and
        // bounds the output.
        EXPECT_LE(out.size(), size_t{1} << (3 + Vectors::kMaxExtraCubicDepth));
    }
}

}  // namespace
