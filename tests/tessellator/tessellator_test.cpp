// The tessellator's interface: calling order, empty and tiny inputs, refused input, the documented
// small cases and the output numbering.
#include "tessellator/tessellator.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "polygon_check.h"

namespace {

// A run without addContour is a failure (0), unlike a contour that merely encloses nothing, which
// succeeds. The output counts can still be read afterwards and are zero.
TEST(Tessellator, WithoutAContourTessellateFails) {
    std::unique_ptr<Tessellator> tess = Tessellator::create();
    ASSERT_NE(tess, nullptr);
    EXPECT_EQ(tess->tessellate(), 0);
    EXPECT_EQ(tess->outputVertexCount(), 0);
    EXPECT_EQ(tess->outputElementCount(), 0);
    // The pointer has to be moved in because a unique_ptr cannot be copied.
    Tessellator::destroy(std::move(tess));
}

// Too few points, coincident points and collinear points, even when they double back, all count as
// success. The vertex list must be empty as well: points that end up in no triangle are not
// output.
TEST(Tessellator, EmptyAndTinyContoursSucceedWithNothing) {
    for (const Polygon& polygon : {Polygon{}, Polygon{{1, 2}}, Polygon{{1, 2}, {3, 4}}, Polygon{{1, 1}, {1, 1}, {1, 1}},
                                   Polygon{{0, 0}, {1, 1}, {2, 2}}, Polygon{{0, 0}, {5, 0}, {2, 0}, {9, 0}}}) {
        const Triangulation t = tessellatePolygon(polygon);
        EXPECT_EQ(t.result, 1) << describe(polygon);
        EXPECT_EQ(t.triangleCount(), 0) << describe(polygon);
        EXPECT_TRUE(t.vertices.empty()) << describe(polygon);
    }
}

TEST(Tessellator, ATriangleComesBackAsItsThreeCorners) {
    const Polygon triangle{{0, 0}, {4, 0}, {1, 3}};
    const Triangulation t = tessellatePolygon(triangle);
    ASSERT_EQ(t.result, 1);
    ASSERT_EQ(t.triangleCount(), 1);
    ASSERT_EQ(t.vertices.size(), 3u);
    // With exactly three output vertices, finding each corner once rules out both a missing and a
    // duplicated one, while leaving their order open.
    for (const Point& corner : triangle) {
        int found = 0;
        for (const Point& v : t.vertices) {
            found += (v.x == corner.x && v.y == corner.y) ? 1 : 0;
        }
        EXPECT_EQ(found, 1);
    }
    // The input's own doubled area is 4 * 3 = 12, so the output triangle has to be positive too.
    EXPECT_GT(twiceSignedArea(t.corner(0, 0), t.corner(0, 1), t.corner(0, 2)), 0.0);
    // Vertex numbers follow first use: triangle 0 names vertices 0, 1 and 2.
    EXPECT_EQ(t.elements[0], 0);
    EXPECT_EQ(t.elements[1], 1);
    EXPECT_EQ(t.elements[2], 2);
}

TEST(Tessellator, ASquareTurnsLikeItsInput) {
    const Polygon counterClockwise{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Reversing the corners flips the sign of turn (8 in size), and a positive product means that
    // triangle and square turn the same way. The strict comparison also rejects flat triangles.
    for (const Polygon& square : {counterClockwise, reversed(counterClockwise)}) {
        const double turn = twiceSignedArea(square);
        const Triangulation t = tessellatePolygon(square);
        ASSERT_EQ(t.result, 1);
        ASSERT_EQ(t.triangleCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GT(twiceSignedArea(t.corner(i, 0), t.corner(i, 1), t.corner(i, 2)) * turn, 0.0);
        }
    }
}

TEST(Tessellator, AnLShapeLeavesTheNotchUncovered) {
    const Polygon l = lShape(4, 1);
    const Triangulation t = tessellatePolygon(l);
    ASSERT_EQ(t.result, 1);
    // Six corners give 6 - 2 = 4 triangles. The count does not show where they lie, so one point
    // in the notch and one in each arm are sampled as well.
    EXPECT_EQ(t.triangleCount(), 4);
    EXPECT_FALSE(insideTriangulation(t, 2.5, 2.5));
    EXPECT_TRUE(insideTriangulation(t, 0.5, 3.5));
    EXPECT_TRUE(insideTriangulation(t, 3.5, 0.5));
}

TEST(Tessellator, CollinearCornersStayVertices) {
    // A square with an extra corner in the middle of each side.
    const Polygon square{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    const Triangulation t = tessellatePolygon(square);
    ASSERT_EQ(t.result, 1);
    // Merging the four side midpoints away would leave 4 vertices and 2 triangles; keeping them
    // gives 8 and 8 - 2 = 6.
    EXPECT_EQ(t.vertices.size(), 8u);
    EXPECT_EQ(t.triangleCount(), 6);
}

// One bad coordinate on either axis is enough to refuse the contour, and the limit applies to
// negative values too. NaN needs its own case because it compares false against any bound, so a
// plain "greater than the limit" test would let it pass.
TEST(Tessellator, RefusesNonFiniteAndHugeCoordinates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Polygon& polygon : {Polygon{{0, 0}, {1, 0}, {nan, 1}}, Polygon{{0, 0}, {inf, 0}, {1, 1}},
                                   Polygon{{0, 0}, {1, 0}, {1, -inf}}, Polygon{{0, 0}, {3e15f, 0}, {1, 1}},
                                   Polygon{{0, 0}, {1, 0}, {1, -std::numeric_limits<float>::max()}}}) {
        const Triangulation t = tessellatePolygon(polygon);
        EXPECT_EQ(t.result, 0) << describe(polygon);
    }
    // The largest accepted magnitude still tessellates.
    const float big = Tessellator::kMaxCoordinate;
    // The limit itself is inclusive: all four corners sit exactly on it, with both signs.
    const Triangulation t = tessellatePolygon(Polygon{{-big, -big}, {big, -big}, {big, big}, {-big, big}});
    EXPECT_EQ(t.result, 1);
    EXPECT_EQ(t.triangleCount(), 2);
}

// The result of addContour is not looked at here; bad arguments surface as a 0 from the following
// tessellate.
TEST(Tessellator, RefusesANegativeCountOrMissingPoints) {
    std::unique_ptr<Tessellator> tess = Tessellator::create();
    tess->addContour(nullptr, 3);
    EXPECT_EQ(tess->tessellate(), 0);
    // A fresh tessellator keeps the first refusal from causing the second one. The points are a
    // valid triangle, so the negative count is the sole reason to fail.
    tess = Tessellator::create();
    const float points[] = {0, 0, 1, 0, 0, 1};
    tess->addContour(points, -3);
    EXPECT_EQ(tess->tessellate(), 0);
}

TEST(Tessellator, TheMeshIsGoneAfterASuccessfulRun) {
    std::unique_ptr<Tessellator> tess = Tessellator::create();
    const float points[] = {0, 0, 1, 0, 0, 1};
    tess->addContour(points, 3);
    ASSERT_EQ(tess->tessellate(), 1);
    // Elements are counted in triangles, not indices: this one triangle gives 1, not 3.
    EXPECT_EQ(tess->outputElementCount(), 1);
    // A second run has no mesh left and clears the outputs.
    EXPECT_EQ(tess->tessellate(), 0);
    EXPECT_EQ(tess->outputElementCount(), 0);
}

// The golden fixture comparison depends on this repeatability. Coordinates are compared with no
// tolerance, and element order counts as well.
TEST(Tessellator, TheSameInputAlwaysGivesTheSameArrays) {
    for (const Polygon& polygon : {starPolygon(7, 5, 2), randomPolygon(7, 40, 50), spiralPolygon(60, 1.0f)}) {
        const Triangulation first = tessellatePolygon(polygon);
        for (int run = 0; run < 3; ++run) {
            const Triangulation again = tessellatePolygon(polygon);
            EXPECT_EQ(again.result, first.result);
            EXPECT_EQ(again.elements, first.elements);
            // Sizes must agree before the loop indexes both arrays.
            ASSERT_EQ(again.vertices.size(), first.vertices.size());
            for (std::size_t i = 0; i < first.vertices.size(); ++i) {
                EXPECT_EQ(again.vertices[i].x, first.vertices[i].x);
                EXPECT_EQ(again.vertices[i].y, first.vertices[i].y);
            }
        }
    }
}

}  // namespace
