#include "objects3d/fbx/fbx_polygon_cutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using fbx::PolygonCutter;

// Cuts `quad` with the remembered quad cuts of `shared` and with the tessellator alone, and expects
// the same triangles in the same order.
void ExpectSameCut(PolygonCutter& shared, const std::vector<glm::vec3>& quad) {
    PolygonCutter fresh;
    std::vector<int32_t> remembered;
    std::vector<int32_t> tessellated;
    const bool cut = shared.Cut(quad.data(), 4, 100, remembered);
    ASSERT_EQ(cut, fresh.Tessellate(quad.data(), 4, 100, tessellated));
    ASSERT_EQ(remembered, tessellated) << quad[0].x << "," << quad[0].y << "," << quad[0].z << " " << quad[1].x << ","
                                       << quad[1].y << "," << quad[1].z << " " << quad[2].x << "," << quad[2].y << ","
                                       << quad[2].z << " " << quad[3].x << "," << quad[3].y << "," << quad[3].z;
}

TEST(FbxPolygonCutter, QuadsOnASmallGridCutAsTheTessellatorCutsThem) {
    // Every quad of corners on a 3 x 3 grid: every tie of coordinates, both turns, every first
    // corner, convex, concave, crossing and degenerate; in the XY plane and, turned, in YZ.
    PolygonCutter shared;
    for (int plane = 0; plane < 2; ++plane) {
        for (int code = 0; code < 9 * 9 * 9 * 9; ++code) {
            std::vector<glm::vec3> quad;
            for (int c = 0, rest = code; c < 4; ++c, rest /= 9) {
                const float x = static_cast<float>(rest % 9 % 3);
                const float y = static_cast<float>(rest % 9 / 3);
                quad.push_back(plane == 0 ? glm::vec3(x, y, 0.0f) : glm::vec3(-1.0f, x * 0.5f, y * 2.0f));
            }
            ExpectSameCut(shared, quad);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(FbxPolygonCutter, RandomQuadsCutAsTheTessellatorCutsThem) {
    // Convex quads of any size, place, tilt and turn (and now and then a concave or nearly flat one,
    // from corners drawn anywhere), each corner rounded to a float.
    PolygonCutter shared;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 20000; ++n) {
        const double scale = std::pow(10.0, unit(random) * 8.0 - 4.0);
        const double centre[3] = {(unit(random) - 0.5) * scale * 20, (unit(random) - 0.5) * scale * 20,
                                  (unit(random) - 0.5) * scale * 20};
        double angles[4];
        for (double& angle : angles) angle = unit(random) * 6.283185307179586;
        if (n % 10 != 0) std::sort(angles, angles + 4);
        const bool reversed = unit(random) < 0.5;
        const double stretch = 0.2 + unit(random) * 2.0;
        const double tilt = n % 3 == 0 ? unit(random) - 0.5 : 0.0;
        const int axis = static_cast<int>(unit(random) * 3.0) % 3;
        std::vector<glm::vec3> quad;
        for (int c = 0; c < 4; ++c) {
            const double angle = angles[reversed ? 3 - c : c];
            const double u = std::cos(angle) * scale * stretch;
            const double v = std::sin(angle) * scale;
            double p[3] = {u, v, u * tilt};
            std::swap(p[2], p[axis]);
            quad.emplace_back(static_cast<float>(centre[0] + p[0]), static_cast<float>(centre[1] + p[1]),
                              static_cast<float>(centre[2] + p[2]));
        }
        ExpectSameCut(shared, quad);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FbxPolygonCutter, CornersMapBackExactly) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> corners;
        bool cut;
        std::vector<int32_t> triangles;  // polygon-vertex indices, the polygon starting at 10
    };
    const Case cases[] = {
        {"triangle as it is", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, {10, 11, 12}},
        {"two corners", {{0, 0, 0}, {1, 0, 0}}, false, {}},
        {"on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, {}},
        {"not a number", {{0, 0, 0}, {1, 0, 0}, {1, NAN, 0}, {0, 1, 0}}, false, {}},
        // Corners far from the origin a float step apart stay apart.
        {"far from the origin",
         {{100000.0f, 0, 0}, {100000.0078125f, 0, 0}, {100000.0078125f, 0.0078125f, 0}, {100000.0f, 0.0078125f, 0}},
         true,
         {13, 11, 12, 11, 13, 10}},
        // A corner given twice: both output points are the later corner.
        {"corner given twice", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, {12, 13, 10}},
        // A bow-tie is cut along a diagonal (the tessellator's triangles all meet at the crossing,
        // which is no corner, and left a hole). Flat, both diagonals give one triangle each way:
        // the first is taken.
        {"flat bow-tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 1, 0}}, true, {10, 11, 12, 10, 12, 13}},
        // Bent out of its plane, the diagonal whose worse triangle lies nearer the quad's normal:
        // 1-3 here (cosines 0.77 and -0.46 against 0.78 and -0.53 across 0-2), 0-2 with the corners
        // taken one on.
        {"bent bow-tie", {{0, 0, 0}, {3, 0, 0}, {0.5f, 2, 0.6f}, {2.5f, 1.8f, -0.2f}}, true, {10, 11, 13, 11, 12, 13}},
        {"bent bow-tie, one on", {{3, 0, 0}, {0.5f, 2, 0.6f}, {2.5f, 1.8f, -0.2f}, {0, 0, 0}}, true,
         {10, 11, 12, 10, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonCutter cutter;
        std::vector<int32_t> triangles{7};
        EXPECT_EQ(cutter.Cut(c.corners.data(), static_cast<int32_t>(c.corners.size()), 10, triangles), c.cut);
        triangles.erase(triangles.begin());  // what was there stays
        EXPECT_EQ(triangles, c.triangles);
    }
}

}  // namespace
