// Properties of the triangulation of simple polygons (no crossings): n - 2 triangles over the
// distinct corners, the shoelace area, the input's orientation, and only input points as vertices.
#include <cmath>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "polygon_check.h"

namespace {

// Corners after dropping consecutive repeats (a repeated point is one vertex).
int distinctCorners(const Polygon& polygon) {
    // Each point is compared with its successor, and the modulo pairs the last with the first, so
    // a closing copy of the start is dropped too. The seven points of the "repeated square" below
    // hold three equal pairs, one of them across the end, which leaves 4 corners and 2 expected
    // triangles.
    int count = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        count += (a.x == b.x && a.y == b.y) ? 0 : 1;
    }
    return count;
}

// The polygon must be simple and enclose some area, since the sign of that area decides which way
// the triangles must turn. A failed ASSERT leaves just this helper, so the calling test goes on
// with its next polygon; the trace name tells which one failed.
void expectSimplePolygonProperties(const Polygon& polygon, const std::string& name) {
    SCOPED_TRACE(name);
    const Triangulation t = tessellatePolygon(polygon);
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.triangleCount(), distinctCorners(polygon) - 2);

    // Areas stay doubled on both sides of the comparison, so nothing is halved.
    const double area = twiceSignedArea(polygon);
    double triangleArea = 0.0;
    double largest = 0.0;
    for (const Point& p : polygon) {
        // The largest coordinate magnitude, squared, scales like an area and makes the flatness
        // tolerance follow the polygon's size: coordinates up to 8 allow 6.4e-5.
        largest = std::max({largest, std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))});
    }
    for (int i = 0; i < t.triangleCount(); ++i) {
        // A negative index ends the helper here, before the triangle's corners are looked up.
        ASSERT_GE(t.elements[static_cast<std::size_t>(3 * i + 2)], 0);
        const double a = twiceSignedArea(t.corner(i, 0), t.corner(i, 1), t.corner(i, 2));
        // Flat triangles (collinear corners) are allowed; none may turn against the input.
        EXPECT_GE(a * (area > 0 ? 1.0 : -1.0), -1e-6 * largest * largest) << "triangle " << i;
        triangleArea += a;
    }
    // The sum is signed, so a triangle turned the wrong way would lower it instead of hiding in a
    // total of absolute areas. For an 8 by 8 square the doubled area is 128 and the slack about
    // 0.00128.
    EXPECT_NEAR(triangleArea, area, 1e-5 * std::fabs(area) + 1e-9);

    // Without crossings no new point has to be computed, so coordinates must match an input point
    // exactly, with no tolerance.
    for (const Point& v : t.vertices) {
        bool isInput = false;
        for (const Point& p : polygon) {
            isInput = isInput || (p.x == v.x && p.y == v.y);
        }
        EXPECT_TRUE(isInput) << "(" << v.x << ", " << v.y << ")";
    }
}

TEST(TessellatorProperties, ConvexPolygonsOfThreeToSixtyFourCorners) {
    for (int n = 3; n <= 64; ++n) {
        expectSimplePolygonProperties(regularPolygon(n, 10.0f, 3.0f, -2.0f), fmt::format("{}-gon", n));
        expectSimplePolygonProperties(regularPolygon(n, 10.0f, 3.0f, -2.0f, true), fmt::format("clockwise {}-gon", n));
    }
}

TEST(TessellatorProperties, LShapesCombsSpiralsAndStars) {
    expectSimplePolygonProperties(lShape(4, 1), "L");
    expectSimplePolygonProperties(reversed(lShape(10, 3)), "clockwise L");
    for (int teeth = 1; teeth <= 12; ++teeth) {
        expectSimplePolygonProperties(combPolygon(teeth, 1.0f, 5.0f), fmt::format("comb {}", teeth));
        expectSimplePolygonProperties(reversed(combPolygon(teeth, 0.5f, 3.0f)), fmt::format("clockwise comb {}", teeth));
    }
    for (int segments : {10, 40, 100, 250}) {
        expectSimplePolygonProperties(spiralPolygon(segments, 1.0f), fmt::format("spiral {}", segments));
        expectSimplePolygonProperties(reversed(spiralPolygon(segments, 0.5f)), fmt::format("clockwise spiral {}", segments));
    }
    for (int points = 3; points <= 40; points += 3) {
        expectSimplePolygonProperties(starPolygon(points, 10.0f, 4.0f), fmt::format("star {}", points));
        expectSimplePolygonProperties(reversed(starPolygon(points, 10.0f, 9.5f)), fmt::format("clockwise star {}", points));
    }
}

TEST(TessellatorProperties, CollinearAndRepeatedPoints) {
    // Grid-aligned shapes with many collinear corners: a staircase and a square with dense sides.
    Polygon stairs{{0, 0}};
    // Ten steps add 20 corners; with the origin and the two points after the loop that makes 23,
    // so 21 triangles are expected. (0, 5) lies in the middle of the left side.
    for (int step = 0; step < 10; ++step) {
        stairs.push_back({static_cast<float>(step + 1), static_cast<float>(step)});
        stairs.push_back({static_cast<float>(step + 1), static_cast<float>(step + 1)});
    }
    stairs.push_back({0, 10});
    stairs.push_back({0, 5});
    expectSimplePolygonProperties(stairs, "stairs");

    Polygon dense;
    // Each loop stops short of the corner where the next one starts, so no point repeats: 4 times
    // 8 gives 32 corners and 30 triangles.
    for (int i = 0; i < 8; ++i) dense.push_back({static_cast<float>(i), 0});
    for (int i = 0; i < 8; ++i) dense.push_back({8, static_cast<float>(i)});
    for (int i = 8; i > 0; --i) dense.push_back({static_cast<float>(i), 8});
    for (int i = 8; i > 0; --i) dense.push_back({0, static_cast<float>(i)});
    expectSimplePolygonProperties(dense, "dense square");

    // Every corner repeated, and one repeated three times.
    Polygon doubled;
    for (const Point& p : regularPolygon(9, 5.0f)) {
        doubled.push_back(p);
        doubled.push_back(p);
    }
    // Index 4 holds the first copy of the third corner, so that corner now appears three times in
    // a row. The nine distinct corners still call for 7 triangles.
    doubled.insert(doubled.begin() + 4, doubled[4]);
    expectSimplePolygonProperties(doubled, "repeated corners");
    expectSimplePolygonProperties(Polygon{{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}}, "repeated square");
}

TEST(TessellatorProperties, ManyRandomStarShapedPolygons) {
    // Star-shaped about the origin: random radii at increasing angles give a simple polygon.
    uint32_t state = 12345;
    // A fixed start state and unsigned wraparound give the same sequence on each run; results lie
    // between 0 and 1, both included.
    auto next = [&state]() {
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7fff) / 32767.0f;
    };
    for (int polygonIndex = 0; polygonIndex < 200; ++polygonIndex) {
        const int n = 3 + polygonIndex % 60;
        Polygon polygon;
        for (int i = 0; i < n; ++i) {
            // A corner stays within the first 80% of its own sector, so neighbours keep at least a
            // fifth of a sector apart and the angles strictly rise. Angle and radius are drawn in
            // separate statements, which fixes the order of the two calls.
            const float angle = 6.2831853f * (static_cast<float>(i) + 0.8f * next()) / static_cast<float>(n);
            const float r = 1.0f + 9.0f * next();
            // Snapping to multiples of 1/64 gives coordinates that a float holds exactly at this
            // size.
            polygon.push_back({std::round(r * std::cos(angle) * 64.0f) / 64.0f,
                               std::round(r * std::sin(angle) * 64.0f) / 64.0f});
        }
        if (polygonIndex % 2 == 1) {
            polygon = reversed(polygon);
        }
        // Rounding may fold a thin spike onto itself: keep only polygons that stay simple.
        if (std::fabs(twiceSignedArea(polygon)) > 0) {
            expectSimplePolygonProperties(polygon, fmt::format("random star-shaped {}: {}", polygonIndex, describe(polygon)));
        }
    }
}

}  // namespace
