/*
 * Feeds polygons to the triangulator and checks the triangles by exact index list, by count or by
 * area. An Outline turns corner points into the positions and index list that the library reads,
 * and its triangulate lends the library a buffer and returns the part that was written. The
 * returned numbers are places in the index list, not vertex numbers; the two agree here only when
 * the polygon starts at entry 0. An empty result stands for too few corners, a corner outside the
 * data, or a concave outline with too many corners.
 */
#include "fbxdoc/triangulation.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using fbxdoc::FVec3;
using fbxdoc::Polygon;

// Vertex data of one polygon list: positions with an index list of 0..n-1 offset by `first`.
struct Outline {
    fbxdoc::GeometryDataImpl data;

    Outline(const std::vector<FVec3>& points, int32_t first = 0) {
        for (const FVec3& p : points) {
            data.positions.values.push(p);
        }
        // Leading entries that belong to no tested polygon. With first = 10 and six points the
        // list has 16 entries, and the polygon is at 10 to 15.
        for (int32_t i = 0; i < first; ++i) {
            data.positions.indices.push(0);
        }
        for (int32_t i = 0; i < static_cast<int32_t>(points.size()); ++i) {
            data.positions.indices.push(i);
        }
    }

    std::vector<int32_t> triangulate(int32_t first, int32_t count) const {
        // A polygon of n corners gives at most n - 2 triangles, so six corners need 12 entries.
        // Three more are spare, and -99 is no valid index, so an entry counted but not written
        // would stand out.
        std::vector<int32_t> out(static_cast<size_t>(count > 2 ? 3 * (count - 2) : 0) + 3, -99);
        const int32_t n = fbxdoc::triangulate(data, Polygon{first, count}, out.data());
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

// Counter-clockwise, with its one inward corner at index 3, the point (1,1).
const std::vector<FVec3> l_hexagon = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};

std::vector<FVec3> star(int corners, bool concave) {
    std::vector<FVec3> points;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        // Odd corners are pulled in to half the radius, so 16 corners make a star of eight points.
        // The corner count must be even for points and notches to alternate all the way round.
        const double r = concave && i % 2 ? 0.5 : 1.0;
        points.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0});
    }
    return points;
}

TEST(Triangulation, Cases) {
    const Outline square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_TRUE(fbxdoc::isPolygonConvex(square.data, {0, 4}));
    // A convex polygon becomes a fan from its first corner.
    EXPECT_EQ(square.triangulate(0, 4), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    const Outline hexagon(l_hexagon);
    EXPECT_FALSE(fbxdoc::isPolygonConvex(hexagon.data, {0, 6}));
    // The areas are 1, 0.5, 1 and 0.5, together the 3 of the L.
    EXPECT_EQ(hexagon.triangulate(0, 6), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 5, 0, 3, 3, 4, 5}));

    const Outline reversed({l_hexagon.rbegin(), l_hexagon.rend()});
    // Clockwise input keeps its clockwise winding in the triangles.
    EXPECT_EQ(reversed.triangulate(0, 6), (std::vector<int32_t>{5, 0, 1, 5, 1, 2, 5, 2, 3, 3, 4, 5}));

    const Outline collinear({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Corners on one line enclose no area: the polygon does not count as convex, yet it still
    // gives its n - 2 flat triangles.
    EXPECT_FALSE(fbxdoc::isPolygonConvex(collinear.data, {0, 4}));
    EXPECT_EQ(collinear.triangulate(0, 4), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    EXPECT_EQ(square.triangulate(0, 2).size(), 0u);
    EXPECT_EQ(square.triangulate(0, 3), (std::vector<int32_t>{0, 1, 2}));
}

TEST(Triangulation, LargePolygons) {
    const Outline convex130(star(130, false));
    // Size limits only concave outlines. The convex one with 130 corners gives all 128 triangles,
    // the concave one with 130 gives none, and the concave one with 128 gives its full 126.
    EXPECT_EQ(convex130.triangulate(0, 130).size(), 3u * 128);
    const Outline concave130(star(130, true));
    EXPECT_EQ(concave130.triangulate(0, 130).size(), 0u);
    const Outline concave128(star(128, true));
    const std::vector<int32_t> triangles = concave128.triangulate(0, 128);
    EXPECT_EQ(triangles.size(), 3u * 126);
    for (int32_t index : triangles) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 128);
    }
}

// Twice the signed area of a polygon in the xy plane (positive when counter-clockwise).
double doubleArea(const std::vector<FVec3>& points) {
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const FVec3& a = points[i];
        const FVec3& b = points[(i + 1) % points.size()];
        // Widened before multiplying, so that the products are not rounded to float. The modulo
        // above closes the outline from the last corner to the first.
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

TEST(Triangulation, ConcavePolygonsAreCoveredExactlyFromEveryStartCorner) {
    const std::vector<std::pair<const char*, std::vector<FVec3>>> shapes = {
        {"eight-pointed star", star(16, true)},
        {"L", l_hexagon},
        {"chevron", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 3, 0}}},
        {"comb", {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0},
                  {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}},
    };
    for (const auto& [name, shape] : shapes) {
        for (const bool reversed : {false, true}) {
            const std::vector<FVec3> wound = reversed ? std::vector<FVec3>(shape.rbegin(), shape.rend()) : shape;
            // Moves the corners round so that each one comes first once: from start 1, four
            // corners come in the order 1, 2, 3, 0. The outline stays the same, but the search for
            // triangles starts elsewhere.
            for (size_t start = 0; start < wound.size(); ++start) {
                std::vector<FVec3> points(wound.begin() + static_cast<std::ptrdiff_t>(start), wound.end());
                points.insert(points.end(), wound.begin(), wound.begin() + static_cast<std::ptrdiff_t>(start));
                SCOPED_TRACE(testing::Message() << name << (reversed ? " reversed" : "") << ", start " << start);
                const Outline outline(points);
                const int32_t count = static_cast<int32_t>(points.size());
                EXPECT_FALSE(fbxdoc::isPolygonConvex(outline.data, {0, count}));
                const std::vector<int32_t> triangles = outline.triangulate(0, count);
                // The loop below reads three entries at a time, so a wrong count must stop the
                // test here.
                ASSERT_EQ(triangles.size(), 3u * static_cast<size_t>(count - 2));
                const double polygon_area = doubleArea(points);
                double sum = 0;
                for (size_t t = 0; t < triangles.size(); t += 3) {
                    const double area = doubleArea({points[static_cast<size_t>(triangles[t])],
                                                    points[static_cast<size_t>(triangles[t + 1])],
                                                    points[static_cast<size_t>(triangles[t + 2])]});
                    // The product is negative just when triangle and polygon wind in opposite
                    // ways; flat triangles give zero and pass.
                    EXPECT_GE(area * polygon_area, 0) << "triangle " << t / 3 << " is turned over";
                    sum += area;
                }
                // With no triangle turned over, areas cannot cancel, so an overlap or a part
                // outside the outline would make the sum too large.
                EXPECT_NEAR(sum, polygon_area, 1e-4 * std::abs(polygon_area));
            }
        }
    }
}

TEST(Triangulation, EntriesStayInsideTheirPolygon) {
    // The corners are vertices 0 to 5 but entries 10 to 15, so returning vertex numbers would fail
    // here.
    const Outline hexagon(l_hexagon, 10);
    const std::vector<int32_t> triangles = hexagon.triangulate(10, 6);
    ASSERT_EQ(triangles.size(), 12u);
    for (int32_t index : triangles) {
        EXPECT_GE(index, 10);
        EXPECT_LE(index, 15);
    }
}

TEST(Triangulation, CornersOutsideTheDataAreRefused) {
    Outline square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Four corners from entry 2 would need entries 2 to 5, and the list ends at 3.
    EXPECT_EQ(square.triangulate(2, 4).size(), 0u);   // past the index list
    EXPECT_EQ(square.triangulate(-1, 4).size(), 0u);
    square.data.positions.indices[3] = 9;             // a vertex that does not exist
    EXPECT_EQ(square.triangulate(0, 4).size(), 0u);
    EXPECT_FALSE(fbxdoc::isPolygonConvex(square.data, {0, 4}));
}

}  // namespace
