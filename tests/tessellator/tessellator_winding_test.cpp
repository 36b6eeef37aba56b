// The odd winding rule on self-crossing and overlapping contours.
#include <cmath>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "polygon_check.h"

namespace {

// Compares the triangulation with the odd rule on a grid of sample points, skipping points too
// near an edge for either answer to be sure. Returns the number of points compared.
int expectOddRuleOnGrid(const Polygon& polygon, const Triangulation& t, int samples, const std::string& name) {
    SCOPED_TRACE(name);
    float minX = polygon[0].x, maxX = polygon[0].x, minY = polygon[0].y, maxY = polygon[0].y;
    for (const Point& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double margin = 1e-3 * std::max(maxX - minX, maxY - minY);
    int compared = 0;
    int wrong = 0;
    for (int i = 0; i < samples; ++i) {
        for (int j = 0; j < samples; ++j) {
            // Irrational-looking offsets keep samples off the grid lines the corners sit on.
            const double x = minX + (maxX - minX) * (i + 0.5 + 0.1234567) / samples;
            const double y = minY + (maxY - minY) * (j + 0.5 + 0.0765432) / samples;
            if (distanceToEdges(polygon, x, y) < margin) {
                continue;
            }
            ++compared;
            if (insideOddRule(polygon, x, y) != insideTriangulation(t, x, y)) {
                ++wrong;
                ADD_FAILURE() << "at (" << x << ", " << y << ") odd rule says " << insideOddRule(polygon, x, y);
                if (wrong > 5) {
                    return compared;
                }
            }
        }
    }
    return compared;
}

double totalArea(const Triangulation& t) {
    double sum = 0.0;
    for (int i = 0; i < t.triangleCount(); ++i) {
        sum += std::fabs(twiceSignedArea(t.corner(i, 0), t.corner(i, 1), t.corner(i, 2))) / 2.0;
    }
    return sum;
}

TEST(TessellatorWinding, ABowTieGivesTwoLobesAndANewCrossingVertex) {
    const Polygon bowTie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    const Triangulation t = tessellatePolygon(bowTie);
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.triangleCount(), 2);
    ASSERT_EQ(t.vertices.size(), 5u);
    int crossings = 0;
    for (const Point& v : t.vertices) {
        if (v.x == 2.0f && v.y == 2.0f) {
            ++crossings;
        }
    }
    EXPECT_EQ(crossings, 1);
    EXPECT_NEAR(totalArea(t), 8.0, 1e-5);
    EXPECT_TRUE(insideTriangulation(t, 3.5, 2.0));
    EXPECT_TRUE(insideTriangulation(t, 0.5, 2.0));
    EXPECT_FALSE(insideTriangulation(t, 2.0, 3.5));
    EXPECT_FALSE(insideTriangulation(t, 2.0, 0.5));
}

TEST(TessellatorWinding, AnUnevenCrossingIsBlendedOntoBothEdges) {
    // The crossing of (0,0)-(5,3) and (4,0)-(1,3) lies at (2.5, 1.5).
    const Polygon bowTie{{0, 0}, {5, 3}, {4, 0}, {1, 3}};
    const Triangulation t = tessellatePolygon(bowTie);
    ASSERT_EQ(t.result, 1);
    ASSERT_EQ(t.vertices.size(), 5u);
    bool found = false;
    for (const Point& v : t.vertices) {
        bool isInput = false;
        for (const Point& p : bowTie) {
            isInput = isInput || (p.x == v.x && p.y == v.y);
        }
        if (!isInput) {
            found = true;
            EXPECT_NEAR(v.x, 2.5, 1e-5);
            EXPECT_NEAR(v.y, 1.5, 1e-5);
        }
    }
    EXPECT_TRUE(found);
}

TEST(TessellatorWinding, ASquareWoundTwiceHasNothingInside) {
    const Polygon twice{{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}, {3, 0}, {3, 3}, {0, 3}};
    const Triangulation t = tessellatePolygon(twice);
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.triangleCount(), 0);
    EXPECT_TRUE(t.vertices.empty());
}

TEST(TessellatorWinding, APentagramLeavesOutItsInnerPentagon) {
    Polygon pentagram;
    const Polygon corners = regularPolygon(5, 10.0f);
    for (int i = 0; i < 5; ++i) {
        pentagram.push_back(corners[static_cast<std::size_t>((2 * i) % 5)]);
    }
    const Triangulation t = tessellatePolygon(pentagram);
    ASSERT_EQ(t.result, 1);
    EXPECT_FALSE(insideTriangulation(t, 0.0, 0.0));
    // Five points, each a triangle, and nothing else.
    EXPECT_EQ(t.triangleCount(), 5);
    EXPECT_EQ(t.vertices.size(), 10u);
    EXPECT_GT(expectOddRuleOnGrid(pentagram, t, 40, "pentagram"), 1000);
}

int verticesAt(const Triangulation& t, float x, float y) {
    int count = 0;
    for (const Point& v : t.vertices) {
        count += (v.x == x && v.y == y) ? 1 : 0;
    }
    return count;
}

TEST(TessellatorWinding, APointVisitedTwiceBecomesOneVertex) {
    // Two squares drawn as one contour through their shared corner.
    const Polygon figureEight{{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}};
    const Triangulation t = tessellatePolygon(figureEight);
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.triangleCount(), 4);
    EXPECT_EQ(t.vertices.size(), 7u);
    EXPECT_EQ(verticesAt(t, 2, 2), 1);
    EXPECT_NEAR(totalArea(t), 8.0, 1e-5);
}

TEST(TessellatorWinding, AVertexOnAnotherEdgeSplitsIt) {
    // (2, 0) lies on the edge from (0, 0) to (4, 0): two triangles meet there.
    const Polygon polygon{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}};
    const Triangulation t = tessellatePolygon(polygon);
    ASSERT_EQ(t.result, 1);
    ASSERT_EQ(t.triangleCount(), 2);
    EXPECT_EQ(t.vertices.size(), 5u);
    EXPECT_EQ(verticesAt(t, 2, 0), 1);
    for (int i = 0; i < 2; ++i) {
        bool usesSplit = false;
        for (int k = 0; k < 3; ++k) {
            usesSplit = usesSplit || (t.corner(i, k).x == 2 && t.corner(i, k).y == 0);
        }
        EXPECT_TRUE(usesSplit) << "triangle " << i;
    }
    EXPECT_NEAR(totalArea(t), 8.0, 1e-5);
    EXPECT_FALSE(insideTriangulation(t, 2.0, 3.0));
}

TEST(TessellatorWinding, OverlappingAndTouchingContours) {
    struct Case {
        const char* name;
        Polygon polygon;
    };
    const Case cases[] = {
        // Two squares sharing a corner, drawn as one contour through it.
        {"figure eight", {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}},
        // A vertex lying exactly on another edge.
        {"vertex on edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}},
        // An edge running back over part of itself.
        {"doubled edge", {{0, 0}, {4, 0}, {4, 4}, {4, 2}, {4, 4}, {0, 4}}},
        // A spike out of a square.
        {"spike", {{0, 0}, {4, 0}, {4, 2}, {8, 2}, {4, 2}, {4, 4}, {0, 4}}},
        // Collinear overlapping edges of opposite directions.
        {"hairpin", {{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 0}, {5, 0}, {5, 3}, {0, 3}}},
        // Two crossings on one edge.
        {"zigzag", {{0, 0}, {6, 0}, {6, 4}, {4, -2}, {2, 4}, {0, 4}}},
        // A hole made by winding round twice with a slit.
        {"frame", {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {3, 3}, {3, 6}, {6, 6}, {6, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        const Triangulation t = tessellatePolygon(c.polygon);
        ASSERT_EQ(t.result, 1) << c.name;
        EXPECT_GT(expectOddRuleOnGrid(c.polygon, t, 30, c.name), 100) << c.name;
    }
}

TEST(TessellatorWinding, SeededRandomSelfCrossingPolygonsFollowTheOddRule) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        const int n = 4 + static_cast<int>(seed % 20);
        // Small grids give many collinear, coincident and touching cases; large ones general crossings.
        const int grid = (seed % 3 == 0) ? 6 : (seed % 3 == 1 ? 50 : 1000);
        const Polygon polygon = randomPolygon(seed, n, grid);
        const Triangulation t = tessellatePolygon(polygon);
        ASSERT_EQ(t.result, 1) << describe(polygon);
        expectOddRuleOnGrid(polygon, t, 24, fmt::format("seed {}: {}", seed, describe(polygon)));
    }
}

}  // namespace
