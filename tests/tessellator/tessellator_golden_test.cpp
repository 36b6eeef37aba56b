// The exact output of the tessellator (triangle order, vertex numbering and every coordinate bit)
// over a few dozen polygons, from 3 corners to about a hundred, self-crossing ones among them, against a
// fixture written by an earlier run: any change to what the sweep produces shows here, also one
// that keeps the triangles valid. BRV_TESS_WRITE_GOLDEN=1 writes the fixture anew instead.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "polygon_check.h"

namespace {

const char* const kFixture = "tests/tessellator/fixtures/tessellation_golden.txt";

std::vector<std::pair<std::string, Polygon>> goldenPolygons() {
    std::vector<std::pair<std::string, Polygon>> polygons;
    for (int n = 3; n <= 8; ++n) {
        polygons.emplace_back("regular " + std::to_string(n), regularPolygon(n, 10.0f, 1.0f, -2.0f));
    }
    polygons.emplace_back("regular 5 clockwise", regularPolygon(5, 3.0f, 0.0f, 0.0f, true));
    polygons.emplace_back("regular 8 clockwise", regularPolygon(8, 3.0f, 0.5f, 0.5f, true));
    polygons.emplace_back("L", lShape(4.0f, 2.0f));
    polygons.emplace_back("L reversed", reversed(lShape(4.0f, 2.0f)));
    polygons.emplace_back("chevron", Polygon{{0, 0}, {2, 1}, {4, 0}, {2, 3}});
    polygons.emplace_back("bow tie", Polygon{{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    polygons.emplace_back("pentagram", Polygon{{0, 10}, {5.9f, -8.1f}, {-9.5f, 3.1f}, {9.5f, 3.1f}, {-5.9f, -8.1f}});
    polygons.emplace_back("square with repeated and collinear corners",
                          Polygon{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}});
    for (const int points : {3, 4, 8, 25}) {
        polygons.emplace_back("star " + std::to_string(points), starPolygon(points, 10.0f, 4.0f));
    }
    polygons.emplace_back("star 8 reversed", reversed(starPolygon(8, 10.0f, 4.0f)));
    for (const int teeth : {3, 10, 20}) {
        polygons.emplace_back("comb " + std::to_string(teeth), combPolygon(teeth, 1.0f, 5.0f));
    }
    for (const int segments : {5, 12, 25}) {
        polygons.emplace_back("spiral " + std::to_string(segments), spiralPolygon(segments, 1.0f));
    }
    const std::pair<uint32_t, int> randoms[] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 12}, {6, 20}, {7, 30}, {8, 40}};
    for (const auto& [seed, corners] : randoms) {
        polygons.emplace_back("random " + std::to_string(seed) + " of " + std::to_string(corners),
                              randomPolygon(seed, corners, corners > 20 ? 100000 : 100));
    }
    return polygons;
}

// One polygon's output as text: result, then the vertices in hexadecimal floats, then the elements.
std::string describeOutput(const std::string& name, const Triangulation& t) {
    std::ostringstream out;
    out << name << ": result " << t.result << ", " << t.vertices.size() << " vertices, " << t.triangleCount()
        << " triangles\n";
    char number[64];
    for (const Point& p : t.vertices) {
        std::snprintf(number, sizeof number, " %a,%a", static_cast<double>(p.x), static_cast<double>(p.y));
        out << number;
    }
    out << "\n";
    for (const int e : t.elements) {
        out << ' ' << e;
    }
    out << "\n";
    return out.str();
}

TEST(TessellatorGolden, OutputIsExactlyAsPinned) {
    std::string actual;
    for (const auto& [name, polygon] : goldenPolygons()) {
        actual += describeOutput(name, tessellatePolygon(polygon));
    }
    if (const char* write = std::getenv("BRV_TESS_WRITE_GOLDEN"); write != nullptr && std::string(write) == "1") {
        std::ofstream(kFixture, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << kFixture;
    }
    std::ifstream file(kFixture, std::ios::binary);
    ASSERT_TRUE(file) << kFixture;
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Compared polygon by polygon, so that a failure names the polygon that changed.
    std::istringstream actual_lines(actual);
    std::istringstream expected_lines(expected);
    std::string a;
    std::string e;
    int line = 0;
    while (std::getline(expected_lines, e)) {
        ++line;
        ASSERT_TRUE(std::getline(actual_lines, a)) << "output ends before fixture line " << line;
        ASSERT_EQ(a, e) << "fixture line " << line;
    }
    EXPECT_FALSE(std::getline(actual_lines, a)) << "output longer than the fixture";
}

}  // namespace
