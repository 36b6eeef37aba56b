// The billboard particles' pure parts: the draw range, the camera axes, back-to-front order and
// the vertex data layout.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "effects/particles.h"
#include "support/fatal_exit.h"
#include "util/data/data.h"

namespace {

using namespace Effects;

TEST(ParticleDrawRange, EqualEndsDrawAllOtherwiseTheRangeClippedToTheCount) {
    const struct {
        uint64_t start, end, count;
        ParticleRange range;
    } cases[] = {
        {0, 0, 100, {0, 100}},  {7, 7, 100, {0, 100}},  {0, 10, 100, {0, 10}},   {0, 1000, 100, {0, 100}},
        {5, 3, 100, {5, 0}},    {90, 200, 100, {90, 10}}, {100, 200, 100, {100, 0}}, {0, 0, 0, {0, 0}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(particle_draw_range(test.start, test.end, test.count), test.range)
            << test.start << ".." << test.end << " of " << test.count;
    }
}

TEST(BillboardAxes, AreTheModelViewRotationRows) {
    const auto [right, up] = billboard_axes(glm::mat4(1.0f));
    EXPECT_EQ(right, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(up, glm::vec3(0.0f, 1.0f, 0.0f));
    // A camera turned a quarter about Y: the view's right axis is the model's -Z (or +Z).
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const auto [turnedRight, turnedUp] = billboard_axes(turned);
    EXPECT_NEAR(turnedRight.x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(turnedRight.z), 1.0f, 1e-6f);
    EXPECT_NEAR(turnedUp.y, 1.0f, 1e-6f);
    // Right is perpendicular to the direction the camera looks along (its third row).
    EXPECT_NEAR(glm::dot(turnedRight, glm::vec3(turned[0][2], turned[1][2], turned[2][2])), 0.0f, 1e-6f);
}

TEST(BackToFrontOrder, MostDistantFirstTiesInListOrderAndNoDepthLast) {
    const std::vector<glm::vec3> positions{{0, 0, -1}, {0, 0, -5}, {1, 0, -3}, {2, 0, -5}, {0, 0, 2}};
    std::vector<float> depths;
    std::vector<size_t> order{9, 9, 9, 9, 9, 9, 9};  // a longer list from an earlier frame
    back_to_front_order(positions, glm::mat4(1.0f), depths, order);
    EXPECT_EQ(order, (std::vector<size_t>{1, 3, 2, 0, 4}));
    // Looking the other way reverses the depths.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    back_to_front_order(positions, turned, depths, order);
    EXPECT_EQ(order, (std::vector<size_t>{4, 0, 2, 1, 3}));
    // Positions without a depth go last, in list order, whatever the sort compares them with.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<glm::vec3> spoiled(40, glm::vec3(0.0f));
    for (size_t index = 0; index < spoiled.size(); ++index) {
        spoiled[index].z = index % 3 == 0 ? nan : -static_cast<float>(index % 7);
    }
    back_to_front_order(spoiled, glm::mat4(1.0f), depths, order);
    ASSERT_EQ(order.size(), spoiled.size());
    const auto firstWithoutDepth = std::find_if(order.begin(), order.end(), [&](size_t i) { return std::isnan(spoiled[i].z); });
    EXPECT_EQ(std::distance(firstWithoutDepth, order.end()), 14);
    EXPECT_TRUE(std::all_of(firstWithoutDepth, order.end(), [&](size_t i) { return std::isnan(spoiled[i].z); }));
    EXPECT_TRUE(std::is_sorted(firstWithoutDepth, order.end()));
    EXPECT_TRUE(std::is_sorted(order.begin(), firstWithoutDepth,
                               [&](size_t a, size_t b) { return spoiled[a].z < spoiled[b].z; }));
}

TEST(ParticleVertices, ThreeSectionsOfFourVerticesPerParticle) {
    const std::vector<glm::vec3> centres{{1, 2, 3}, {4, 5, 6}};
    std::vector<float> data;
    fill_particle_vertices(centres, glm::vec3(0.1f, 0.2f, 0.3f), {}, data);
    ASSERT_EQ(data.size(), 2 * Particles::kFloatsPerParticle);
    const float* positions = data.data();
    const float* texCoords = positions + 2 * 12;  // 48 bytes per particle
    const float* colours = texCoords + 2 * 8;     // then 32 bytes per particle
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(glm::vec3(positions[12 + corner * 3], positions[13 + corner * 3], positions[14 + corner * 3]),
                  centres[1]);
        EXPECT_FLOAT_EQ(colours[16 + corner * 4 + 3], 1.0f);
        EXPECT_FLOAT_EQ(colours[16 + corner * 4 + 2], 0.3f);
    }
    EXPECT_EQ(std::vector<float>(texCoords + 8, texCoords + 16),
              (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));

    fill_particle_vertices(centres, glm::vec3(1.0f), {0.25f, 0.75f}, data);
    EXPECT_FLOAT_EQ(data[2 * 12 + 2 * 8 + 3], 0.25f);
    EXPECT_FLOAT_EQ(data[2 * 12 + 2 * 8 + 16 + 12 + 3], 0.75f);
}

TEST(ParticleAlphas, EmptyOrOnePerParticle) {
    check_particle_alphas(0, 100);
    check_particle_alphas(100, 100);
}

TEST(ParticlesDeathTest, AlphaListOfAnotherLengthIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DieWithStdoutOnStderr([] { check_particle_alphas(99, 100); }), testing::ExitedWithCode(1),
                "Particle alphas specified, but does not match particles size \\(99 vs 100\\)");
}

// The sprite is loaded before anything is made on the GL side, so no context is needed to see it fail.
TEST(ParticlesDeathTest, MissingSpriteIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataFile::reset();
    g_dataFileMode = 0;
    EXPECT_EXIT(DieWithStdoutOnStderr([] { Particles particles(glm::vec3(1.0f), {}, "data/none.png"); }),
                testing::ExitedWithCode(1), "Failed to load texture");
}

}  // namespace
