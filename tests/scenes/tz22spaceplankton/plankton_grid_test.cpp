// The space plankton sheet: the channel behind the front, the fade outside it, the push, the bend,
// and sheets whose channel width is not a finite number.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "scenes/tz22spaceplankton/plankton_grid.h"

namespace {

struct Sheet {
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec4> base;
    std::vector<glm::vec3> emission;

    explicit Sheet(const PlanktonParams& params) { updatePlanktonRods(params, {matrices, base, emission}); }
};

size_t rod(int32_t row, int32_t column) { return 2 * static_cast<size_t>(kPlanktonColumns * row + column); }

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) return false;
        }
    }
    return true;
}

TEST(PlanktonGridTest, WithTheDefaultsEveryRodIsOutsideAndFullyTransparent) {
    const PlanktonParams params;
    const Sheet sheet(params);
    ASSERT_EQ(sheet.matrices.size(), 31356u);
    ASSERT_EQ(sheet.base.size(), 31356u);
    ASSERT_EQ(sheet.emission.size(), 31356u);
    for (size_t i = 0; i < kPlanktonRods; ++i) {
        ASSERT_EQ(sheet.base[i].a, -INFINITY) << i;
        ASSERT_EQ(sheet.emission[i], glm::vec3(0.0f)) << i;
    }
    // Unpushed: row r's cell c lies at (x, 0, 0.5 r); the second rod is turned a quarter about y.
    EXPECT_EQ(glm::vec3(sheet.matrices[rod(3, 0)][3]), glm::vec3(-19.5f, 0.0f, 1.5f));
    EXPECT_NEAR(sheet.matrices[rod(3, 0) + 1][0].z, -1.0f, 1e-6f);
}

TEST(PlanktonGridTest, AtProgressHundredTheChannelOfRowZeroHoldsTheMiddleColumns) {
    PlanktonParams params;
    params.progress = 100.0f;
    EXPECT_NEAR(planktonChannelHalfWidth(100.0f, 0.0f, 1.1f, 0.2f), 9.66f, 0.01f);
    const Sheet sheet(params);
    const glm::vec3 glow = params.colour * params.emission;
    for (int32_t column = 0; column < kPlanktonColumns; ++column) {
        const bool inside = std::fabs(planktonColumnX(column)) <= 9.5f;
        EXPECT_EQ(sheet.base[rod(0, column)].a == params.alpha, inside) << column;
        EXPECT_EQ(sheet.emission[rod(0, column) + 1] == glow, inside) << column;
    }
    // Pushed rods leave the row's line; rows less than 1 behind the front have no channel.
    EXPECT_GT(sheet.matrices[rod(0, 39)][3].y, 0.0f);
    const size_t lastButOne = rod(199, 39);  // u = 99.5, v = 0.5
    EXPECT_LT(sheet.base[lastButOne].a, params.alpha);
    EXPECT_EQ(sheet.emission[lastButOne], glm::vec3(0.0f));
}

// A pushed rod as the sheet's rule gives it, worked out directly: its place in the row's frame and
// its turn about the column's axis (the second rod also turned a quarter about y).
glm::mat4 pushedRod(const PlanktonParams& p, int32_t row, int32_t column, bool second) {
    const float u = 0.5f * static_cast<float>(row);
    const float v = p.progress - u;
    const float x = planktonColumnX(column);
    const float ax = std::fabs(x);
    const float w = planktonChannelHalfWidth(p.progress, u, p.pow, p.xMul);
    const float m = (w - ax) * ((ax / w) * p.split + (1.0f - p.split));
    const float d = x >= 0.0f ? m : -m;
    const float drift = std::sin(u) * v * p.drift * 0.001f;
    glm::mat4 frame(1.0f);  // no offset and no bend in these sheets
    frame = glm::translate(frame, glm::vec3(0.0f, 0.0f, 0.5f * static_cast<float>(row)));
    if (!second) {
        const glm::vec3 place((std::cos(0.9f * x - 1.3f * u) * 0.5f + 1.0f) * d + x - drift,
                              (std::sin(9.2f * x - 3.7f * u) * 0.5f + 1.0f) * p.yMul * std::fabs(m), 0.0f);
        const glm::vec3 axis = glm::normalize(glm::vec3(std::sin(x), std::sin(187.3f * x), std::cos(13.7f * x)));
        return glm::rotate(glm::translate(frame, place), 3.7f * x + 0.13f * v, axis);
    }
    const glm::vec3 place((std::sin(x + u) * 0.7f + 1.0f) * d + x - drift,
                          (std::cos(6.3f * x + 2.1f * u) * 0.5f + 1.0f) * p.yMul * std::fabs(m), 0.0f);
    const glm::vec3 axis =
        glm::normalize(glm::vec3(std::cos(9.1f * x), std::sin(-17.3f * x), std::sin(-3.7f * x)));
    return glm::rotate(glm::rotate(glm::translate(frame, place), 1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)),
                       9.7f * x + 0.11f * v, axis);
}

TEST(PlanktonGridTest, PushedRodsLieAndTurnAsTheRuleGives) {
    PlanktonParams params;
    params.progress = 100.0f;
    const Sheet sheet(params);
    // Rows near and far behind the front, columns on both sides of the middle.
    for (const int32_t row : {0, 37, 120, 180}) {
        for (const int32_t column : {20, 33, 38, 39, 44, 57}) {
            const float w = planktonChannelHalfWidth(params.progress, 0.5f * static_cast<float>(row), params.pow,
                                                     params.xMul);
            if (!(std::fabs(planktonColumnX(column)) < w)) continue;
            for (const bool second : {false, true}) {
                const glm::mat4 expected = pushedRod(params, row, column, second);
                const glm::mat4& actual = sheet.matrices[rod(row, column) + (second ? 1 : 0)];
                for (int c = 0; c < 4; ++c) {
                    for (int r = 0; r < 3; ++r) {
                        EXPECT_NEAR(actual[c][r], expected[c][r], 2e-4f * (1.0f + std::fabs(expected[c][r])))
                            << "row " << row << " column " << column << (second ? " second" : " first") << " [" << c
                            << "][" << r << "]";
                    }
                }
            }
        }
    }
}

TEST(PlanktonGridTest, ARodOnTheChannelEdgeIsColouredInsideButNotPushed) {
    PlanktonParams params;
    params.progress = 4.0f;
    params.pow = 2.0f;
    params.xMul = 0.25f;
    ASSERT_EQ(planktonChannelHalfWidth(4.0f, 0.0f, 2.0f, 0.25f), 0.5f);
    const Sheet sheet(params);
    const size_t edge = rod(0, 40);  // x = 0.5
    EXPECT_EQ(sheet.base[edge].a, params.alpha);
    EXPECT_EQ(sheet.matrices[edge], glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.0f, 0.0f)));
}

TEST(PlanktonGridTest, TheAngleTrackBendsEachRowAgainstThePrevious) {
    PlanktonParams params;
    params.angle = 100.0f * 0.00017453292f;  // one degree a row
    const Sheet sheet(params);
    const float turned = 200.0f * 0.017453292f;
    const glm::vec4 xAxis = sheet.matrices[rod(200, 10)][0];
    EXPECT_NEAR(xAxis.x, std::cos(turned), 1e-4f);
    EXPECT_NEAR(xAxis.z, -std::sin(turned), 1e-4f);
}

TEST(PlanktonGridTest, AChannelWidthThatIsNotFiniteOpensNoChannel) {
    struct Case {
        float pow;
        float xMul;
    };
    for (const Case c : {Case{1.0f, 0.2f}, Case{0.0f, 0.2f}, Case{-2.0f, 0.2f}, Case{0.5f, 0.2f}, Case{1.1f, -1.0f}}) {
        PlanktonParams params;
        params.progress = 100.0f;
        params.pow = c.pow;
        params.xMul = c.xMul;
        const Sheet sheet(params);
        for (size_t i = 0; i < kPlanktonRods; ++i) {
            ASSERT_TRUE(finite(sheet.matrices[i])) << c.pow << " " << c.xMul << " rod " << i;
            ASSERT_FALSE(std::isnan(sheet.base[i].a)) << c.pow << " " << c.xMul << " rod " << i;
        }
        // At and beyond the front (v = 0) there is never a channel.
        EXPECT_EQ(planktonChannelHalfWidth(100.0f, 100.0f, c.pow, c.xMul), -INFINITY) << c.pow << " " << c.xMul;
    }
}

}  // namespace
