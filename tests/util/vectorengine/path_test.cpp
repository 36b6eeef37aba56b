/*
 * Builds paths from segments by hand and checks the points that flatten returns, along with the
 * segment operations that reading and blending rely on. addSegment fills two lists: sourceSegments
 * keeps what was added, while flatten completes workingSegments and writes coordinates to
 * contourPoints, three doubles for one point. Those coordinates stay between calls, so a repeated
 * flatten appends to them. A step of zero gives just the corners and curve points, and a positive
 * step also fills the gaps between them.
 */
#include "util/vectorengine/path.h"

#include <unistd.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "util/vectorengine/contour.h"

namespace {

using Vectors::Path;
using Vectors::SegmentClose;
using Vectors::SegmentCubic;
using Vectors::SegmentLine;
using Vectors::SegmentMove;

// Has three corners, (0,0), (10,0) and (10,10), and the close runs back along the diagonal. The
// expected points of the stepped test depend on that slanted last edge.
Path square() {
    Path path;
    path.addSegment(std::make_unique<SegmentMove>(glm::vec3(0, 0, 0)));
    path.addSegment(std::make_unique<SegmentLine>(glm::vec3(10, 0, 0)));
    path.addSegment(std::make_unique<SegmentLine>(glm::vec3(10, 10, 0)));
    path.addSegment(std::make_unique<SegmentClose>());
    return path;
}

void expectPoints(const std::vector<glm::vec3>& actual, const std::vector<glm::vec3>& expected) {
    // A differing size ends this helper before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << "point " << i;
        EXPECT_EQ(actual[i].z, 0.0f) << "point " << i;
    }
}

TEST(PathFlatten, SquareWithoutStepGivesCornersAndTheNudgedStart) {
    Path path = square();
    const std::vector<glm::vec3> points = path.flatten(0.0f);
    expectPoints(points, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {1e-7f, 1e-7f, 0}});
    // The tolerance of expectPoints is wider than the nudge of 1e-7, so the nudge needs this exact
    // check. Index 9 is the x of the fourth point, at three values a point.
    EXPECT_EQ(path.contourPoints[9], static_cast<double>(1e-7f));
}

TEST(PathFlatten, SquareWithStepFillsEveryGap) {
    Path path = square();
    // The share of x and y in one unit along the diagonal. The closing edge is about 14.14 long,
    // so it gets points at 4, 8 and 12 before its end, and spacing begins anew at each corner.
    const float d = 1.0f / std::sqrt(2.0f);
    expectPoints(path.flatten(4.0f), {{0, 0, 0},
                                      {4, 0, 0},
                                      {8, 0, 0},
                                      {10, 0, 0},
                                      {10, 4, 0},
                                      {10, 8, 0},
                                      {10, 10, 0},
                                      {10 - 4 * d, 10 - 4 * d, 0},
                                      {10 - 8 * d, 10 - 8 * d, 0},
                                      {10 - 12 * d, 10 - 12 * d, 0},
                                      {1e-7f, 1e-7f, 0}});
}

TEST(PathFlatten, PathWithoutLeadingMoveStartsAtTheOrigin) {
    Path path;
    path.addSegment(std::make_unique<SegmentLine>(glm::vec3(3, 0, 0)));
    expectPoints(path.flatten(1.0f), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // flatten adds the missing move at the origin to the working list only; the source list stays
    // as it was built.
    EXPECT_EQ(path.workingSegments.size(), 2u);
    EXPECT_EQ(path.sourceSegments.size(), 1u);
    EXPECT_TRUE(Path().flatten(1.0f).empty());
}

// The three contours begin on the same corner (5,5) but end apart, at (6,5), (6,6) and (6,7), so
// only the starts need displacing. The first keeps its place, the second moves by (0.001, 0.001)
// and the third by (0.001, 0).
TEST(PathFlatten, SharedCornersAreDisplacedInTurnAndEachCallStartsAgain) {
    Path path;
    for (int contour = 0; contour < 3; ++contour) {
        path.addSegment(std::make_unique<SegmentMove>(glm::vec3(5, 5, 0)));
        path.addSegment(std::make_unique<SegmentLine>(glm::vec3(6, 5 + contour, 0)));
    }
    std::vector<glm::vec3> points = path.flatten(0.0f);
    ASSERT_EQ(points.size(), 6u);
    // Two points a contour and three values a point put the second start at index 6 and the third
    // at index 12. The offset is a float widened to double, so the expected sum must be built the
    // same way to match exactly.
    EXPECT_EQ(path.contourPoints[6], 5.0 + static_cast<double>(0.001f));  // second contour's start
    EXPECT_EQ(path.contourPoints[7], 5.0 + static_cast<double>(0.001f));
    EXPECT_EQ(path.contourPoints[12], 5.0 + static_cast<double>(0.001f));  // third: (0.001, 0)
    EXPECT_EQ(path.contourPoints[13], 5.0);

    // A second call appends and starts its offsets again from the first.
    points = path.flatten(0.0f);
    ASSERT_EQ(points.size(), 12u);
    // Index 18 is the start of the seventh point, the first one of the second call. It meets the
    // (5,5) left by the first call and so is displaced as well.
    EXPECT_EQ(path.contourPoints[18], 5.0 + static_cast<double>(0.001f));
    EXPECT_EQ(path.contourPoints[19], 5.0 + static_cast<double>(0.001f));
}

TEST(PathFlatten, CubicWithoutStepEndsOnItsEndPoint) {
    Path path;
    path.addSegment(std::make_unique<SegmentMove>(glm::vec3(0, 0, 0)));
    path.addSegment(std::make_unique<SegmentCubic>(Vectors::SegmentTypeCubic, glm::vec3(0, 10, 0),
                                                   glm::vec3(10, 10, 0), glm::vec3(10, 0, 0)));
    const std::vector<glm::vec3> points = path.flatten(0.0f);
    ASSERT_GE(points.size(), 10u);
    EXPECT_EQ(points.front(), glm::vec3(0, 0, 0));
    EXPECT_EQ(points.back(), glm::vec3(10, 0, 0));
    // Leaves out the first and last point, which lie on the limits; the points between must be
    // strictly inside the arch.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        EXPECT_GT(points[i].x, 0.0f);
        EXPECT_LT(points[i].x, 10.0f);
        EXPECT_GT(points[i].y, 0.0f);
    }
}

TEST(PathFlatten, CubicWithStepStartsWithItsDisplacedStartAndFillsGaps) {
    Path path;
    path.addSegment(std::make_unique<SegmentMove>(glm::vec3(0, 0, 0)));
    path.addSegment(std::make_unique<SegmentCubic>(Vectors::SegmentTypeCubic, glm::vec3(0, 10, 0),
                                                   glm::vec3(10, 10, 0), glm::vec3(10, 0, 0)));
    const std::vector<glm::vec3> points = path.flatten(1.0f);
    ASSERT_GE(points.size(), 3u);
    // With a step the curve emits its own start as well. That repeats the move's point (0,0), so
    // it comes out displaced.
    EXPECT_EQ(points[1], glm::vec3(0.001f, 0.001f, 0));
    EXPECT_EQ(points.back(), glm::vec3(10, 0, 0));
    for (size_t i = 1; i < points.size(); ++i) {
        // The small allowance covers float rounding in the length of a gap.
        EXPECT_LE(glm::length(points[i] - points[i - 1]), 1.0f + 1e-4f) << i;
    }
}

// Only a move precedes the curve, so the control point taken from the contour is the current point
// (5,5). It is written to the working copy, and the source keeps its placeholder.
TEST(PathFlatten, SmoothCubicTakesItsFirstControlPointFromTheContour) {
    Path path;
    path.addSegment(std::make_unique<SegmentMove>(glm::vec3(5, 5, 0)));
    path.addSegment(std::make_unique<SegmentCubic>(Vectors::SegmentTypeSmoothCubic, glm::vec3(0, 0, 0),
                                                   glm::vec3(9, 9, 0), glm::vec3(12, 5, 0)));
    path.flatten(0.0f);
    const auto& cubic = dynamic_cast<const SegmentCubic&>(*path.workingSegments[1]);
    EXPECT_EQ(cubic.control1, glm::vec3(5, 5, 0));
    EXPECT_EQ(dynamic_cast<const SegmentCubic&>(*path.sourceSegments[1]).control1, glm::vec3(0, 0, 0));
}

TEST(PathFlatten, ManyRepeatedPointsStayFast) {
    // Each point is compared with every earlier one; a path of many points must not take quadratic time.
    Path path;
    path.addSegment(std::make_unique<SegmentMove>(glm::vec3(0, 0, 0)));
    path.addSegment(std::make_unique<SegmentLine>(glm::vec3(100000, 0, 0)));
    // A length of 100000 at step 1 gives 100000 points after the start, hence one more in total.
    EXPECT_EQ(path.flatten(1.0f).size(), 100001u);
}

TEST(Segments, LerpBoundsCollapseAndControlPoints) {
    SegmentCubic a(Vectors::SegmentTypeCubic, {0, 0, 0}, {2, 2, 0}, {4, 0, 0});
    SegmentCubic b(Vectors::SegmentTypeCubic, {10, 10, 0}, {12, 12, 0}, {14, 10, 0});
    SegmentCubic c(Vectors::SegmentTypeCubic, {}, {}, {});
    c.lerp(a, b, 0.0f);
    EXPECT_EQ(c.end, a.end);
    c.lerp(a, b, 1.0f);
    EXPECT_EQ(c.control1, b.control1);
    c.lerp(a, b, 0.5f);
    EXPECT_EQ(c.control2, glm::vec3(7, 7, 0));
    EXPECT_EQ(c.controlPoints().size(), 3u);

    // An inverted box, so that the first point added sets both its minimum and its maximum.
    float minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
    // Counting the control points (0,0) and (2,2) too would give a minX of 0 and a maxY of 2
    // instead.
    a.growBounds(minX, minY, maxX, maxY);  // the end point only
    EXPECT_EQ(minX, 4.0f);
    EXPECT_EQ(maxY, 0.0f);
    SegmentClose close;
    close.growBounds(minX, minY, maxX, maxY);
    // A close has no coordinates, so blending it from two cubics is accepted and does nothing,
    // whereas a line refuses them below.
    close.lerp(a, b, 0.5f);
    EXPECT_TRUE(close.controlPoints().empty());
    EXPECT_EQ(minX, 4.0f);

    SegmentLine line({5, 1, 0});
    line.collapseY(5.0f, 0.0f, 10.0f);
    EXPECT_EQ(line.point, glm::vec3(5, 3, 0));
    // The list holds pointers into the segment itself, so they are valid only while the segment
    // lives.
    EXPECT_EQ(line.controlPoints().front(), &line.point);
    EXPECT_THROW(line.lerp(a, b, 0.5f), std::invalid_argument);
}

void addBadSegment(Vectors::SegmentType type) {
    // EXPECT_EXIT matches what the child writes to stderr. Pointing stdout there lets it see a
    // message printed on either stream, and it affects only the child process.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Path path;
    auto segment = std::make_unique<SegmentLine>(glm::vec3(0));
    segment->type = type;
    path.addSegment(std::move(segment));
}

TEST(PathDeathTest, SegmentTypeOutsideTheFamilyIsFatal) {
    EXPECT_EXIT(addBadSegment(static_cast<Vectors::SegmentType>(7)), testing::ExitedWithCode(1),
                "Invalid segment type for copy constructor!");
    // The type value is a real one here, but the object is a line. The copy made by addSegment
    // must refuse this mismatch as it refuses an unknown value.
    EXPECT_EXIT(addBadSegment(Vectors::SegmentTypeCubic), testing::ExitedWithCode(1),
                "Invalid segment type for copy constructor!");
}

}  // namespace
