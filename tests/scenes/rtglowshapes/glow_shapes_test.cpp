// The glowing ring shapes: ring turns, arm placement, frame and tube geometry, the height gradient.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "scenes/rtglowshapes/glow_shapes.h"
#include "util/color.h"

namespace {

// Checks the ring shapes stage by stage: settings become four rings, a ring and an arm angle
// become a placement matrix, and that matrix carries an arm's frame and its protruding tube into
// shared position and colour lists. Colours come from a vertex's height between the lowest and
// highest point, so they depend on the placement too. Positions take three floats per vertex and
// colours four, and the tests use those strides to match the lists.
glm::vec3 Vertex(const std::vector<float>& positions, size_t index) {
    return {positions[index * 3], positions[index * 3 + 1], positions[index * 3 + 2]};
}

TEST(GlowShapesTest, DefaultsGiveFourUprightRingsAtTheirHeights) {
    const auto rings = glow_rings(GlowShapeSettings{});
    const float heights[] = {0.0f, 3.0f, -3.0f, 0.0f};
    const float radii[] = {4.0f, 2.0f, 2.0f, 2.0f};
    for (size_t k = 0; k < rings.size(); ++k) {
        EXPECT_NEAR(rings[k].turn, 0.0f, 1e-6f) << k;
        EXPECT_EQ(rings[k].centre, glm::vec3(0.0f, heights[k], 0.0f)) << k;
        EXPECT_EQ(rings[k].radius, radii[k]) << k;
    }
}

TEST(GlowShapesTest, TheFirstRingTurnsHalfWayEveryFourUnitsAndRepeatsEveryEight) {
    // The turn climbs to 1 at 4 and comes back to 0 at 8, so 2 and 6 both give 0.5. A turn of 1
    // stands for 180 degrees, not 360.
    const std::pair<float, float> cases[] = {{2.0f, 0.5f}, {4.0f, 1.0f}, {8.0f, 0.0f}, {6.0f, 0.5f}};
    for (const auto& [rot, turn] : cases) {
        GlowShapeSettings shapes;
        shapes.rot = rot;
        EXPECT_NEAR(glow_rings(shapes)[0].turn, turn, 1e-5f) << rot;
    }
    // The other rings take their own offsets: ring 2 at Rot + RotMod1 = 6 is half a turn round.
    GlowShapeSettings shapes;
    // The first entry moves rings[1] and leaves rings[2] at rest. At 6 the first ring has a turn
    // of 0.5 but this one has 1, so the rings do not share one mapping from rotation to turn.
    shapes.rotMod = {6.0f, 0.0f, 0.0f};
    EXPECT_NEAR(glow_rings(shapes)[1].turn, 1.0f, 1e-5f);
    EXPECT_NEAR(glow_rings(shapes)[2].turn, 0.0f, 1e-5f);
}

TEST(GlowShapesTest, AnArmStandsUprightOutAtTheRadiusAndSpinsInItsPlane) {
    // Centre, radius, turn: a ring 3 units up with arms 4 units out, not yet turned.
    const GlowRing ring{{0.0f, 3.0f, 0.0f}, 4.0f, 0.0f};
    // Arm 0: its plane holds x (outward) and y; the corner (-1, -1) of the frame.
    glm::vec4 corner = glow_arm_placement(ring, 0.0f) * glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f);
    // The frame's centre is at (4, 3, 0), so its corner (-1, -1) lands at (3, 2, 0).
    EXPECT_NEAR(corner.x, 3.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 0.0f, 1e-5f);
    // Arm 2 (90 degrees) lies on the -z side, its plane holding z and y.
    corner = glow_arm_placement(ring, 90.0f) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(corner.x, 0.0f, 1e-5f);
    // A positive angle about +y carries +x towards -z, hence -4 and not 4.
    EXPECT_NEAR(corner.z, -4.0f, 1e-5f);
    // Half a turn spins the frame by 180 degrees within its plane.
    corner = glow_arm_placement({ring.centre, 4.0f, 1.0f}, 0.0f) * glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f);
    // The 180 degree spin makes (-1, -1) into (1, 1), so the corner moves to (4 + 1, 3 + 1). The
    // frame's centre stays where it was.
    EXPECT_NEAR(corner.x, 5.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 4.0f, 1e-5f);
}

TEST(GlowShapesTest, EveryFrameHasThreeThousandAndSeventyTwoVertices) {
    std::vector<float> positions;
    std::vector<float> colours;
    build_glow_shapes(GlowShapeSettings{}, positions, colours);
    EXPECT_EQ(positions.size(), kGlowShapeVertices * 3);
    EXPECT_EQ(colours.size(), kGlowShapeVertices * 4);
    // Pins the constant itself; the checks above only compare the lists with it. The lists hold
    // 9216 and 12288 floats.
    EXPECT_EQ(kGlowShapeVertices, 3072u);
}

TEST(GlowShapesTest, TheGradientRunsFromTheSecondColourAtTheBottomToTheFirstAtTheTop) {
    GlowShapeSettings shapes;
    // A turn of 0.25 is 45 degrees, which stands the square on a corner and makes it taller by the
    // square root of 2. The gradient therefore has to span the heights after placement, not those
    // of the unturned frame.
    for (const float turn : {0.0f, 0.25f}) {  // upright square and diamond
        SCOPED_TRACE(turn);
        std::vector<float> positions;
        std::vector<float> colours;
        append_arm(shapes, glow_arm_placement({{0, 0, 0}, 4.0f, turn}, 0.0f), positions, colours);
        ASSERT_EQ(positions.size(), kArmVertices * 3);
        size_t lowest = 0;
        size_t highest = 0;
        for (size_t v = 0; v < kArmVertices; ++v) {
            // On the upright square a whole edge shares the lowest height and the strict
            // comparison keeps its first vertex. Either would do, as the colour depends on height
            // alone.
            if (Vertex(positions, v).y < Vertex(positions, lowest).y) lowest = v;
            if (Vertex(positions, v).y > Vertex(positions, highest).y) highest = v;
        }
        const glm::vec3 bottom = hsl_to_rgb(glm::vec3(shapes.colour2));
        const glm::vec3 top = hsl_to_rgb(glm::vec3(shapes.colour1));
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(colours[lowest * 4 + c], bottom[c], 1e-5f);
            EXPECT_NEAR(colours[highest * 4 + c], top[c], 1e-5f);
        }
    }
}

TEST(GlowShapesTest, AFrameWithoutHeightTakesTheSecondColourInsteadOfNotANumber) {
    GlowShapeSettings shapes;
    // Without size and border the vertices share one height, so the share of the way up would be 0
    // / 0. It has to count as 0, which means the second colour.
    shapes.size = 0.0f;
    shapes.border = 0.0f;
    std::vector<float> positions;
    std::vector<float> colours;
    append_arm(shapes, glow_arm_placement({{0, 0, 0}, 4.0f, 0.0f}, 0.0f), positions, colours);
    // Adds to the same lists, so the loop below covers the frame and the tube.
    append_arm_tip(shapes, glow_arm_placement({{0, 0, 0}, 4.0f, 0.0f}, 0.0f), positions, colours);
    const glm::vec3 bottom = hsl_to_rgb(glm::vec3(shapes.colour2));
    for (size_t i = 0; i < colours.size(); i += 4) {
        // A NaN fails this check as well, since its distance to any number is not within the
        // tolerance.
        ASSERT_NEAR(colours[i], bottom.r, 1e-6f) << i;
        ASSERT_NEAR(colours[i + 3], shapes.colour2.a, 1e-6f) << i;
    }
}

TEST(GlowShapesTest, TheTubeReachesTheProtrusionLengthAlongTheFrameNormal) {
    for (const float length : {0.0f, 1.5f}) {
        SCOPED_TRACE(length);
        GlowShapeSettings shapes;
        shapes.protLength = length;
        std::vector<float> positions;
        std::vector<float> colours;
        // At arm angle 0 the frame lies in the x-y plane, so its normal is z and the tube's reach
        // can be read from z alone.
        append_arm_tip(shapes, glow_arm_placement({{0, 0, 0}, 4.0f, 0.0f}, 0.0f), positions, colours);
        ASSERT_EQ(positions.size(), kArmTipVertices * 3);
        float nearest = 1e9f;
        float farthest = -1e9f;
        for (size_t v = 0; v < kArmTipVertices; ++v) {
            nearest = std::min(nearest, Vertex(positions, v).z);
            farthest = std::max(farthest, Vertex(positions, v).z);
        }
        // The tube starts in the frame's plane and grows towards +z only. With length 0 both ends
        // fall on z = 0, but the vertex count stays the same.
        EXPECT_NEAR(nearest, 0.0f, 1e-5f);
        EXPECT_NEAR(farthest, length, 1e-5f);
        // The tube's first triangles are the frame's left side, moved out to the tube's far end.
        EXPECT_NEAR(Vertex(positions, 0).z, length, 1e-5f);
    }
}

TEST(GlowShapesTest, ABorderWiderThanTheFrameFoldsButStaysFinite) {
    GlowShapeSettings shapes;
    // The inner edge crosses over to the opposite side. Such a shape is allowed, so the test asks
    // only for finite numbers and not for a particular form.
    shapes.border = 3.0f;  // inner half width -1
    std::vector<float> positions;
    std::vector<float> colours;
    build_glow_shapes(shapes, positions, colours);
    EXPECT_TRUE(std::all_of(positions.begin(), positions.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [](float v) { return std::isfinite(v); }));
}

}  // namespace
