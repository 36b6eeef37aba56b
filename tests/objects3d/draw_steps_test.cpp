// The GL-free decisions of the scene-graph drawing: shadow-map rotation, directional light placement,
// the world matrices a pass gives a node and the depth order of blended items.
#include <vector>

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>

#include "objects3d/draw_steps.h"
#include "objects3d/world_matrices.h"
#include "support/fatal_exit.h"
#include "util/light/light.h"

namespace {

// Calls the drawing helpers directly with small hand-made inputs and compares the results with
// numbers worked out on paper. Translations stand in for node matrices, so the last column of a
// product shows which parent and which local went into it. The shadow-map tests carry the returned
// cursor from one call to the next, as a frame loop has to for the rotation to advance. The size
// check ends the process when it fails, so its failing calls run as death tests.
glm::mat4 Move(float x, float y = 0.0f, float z = 0.0f) { return glm::translate(glm::mat4(1.0f), {x, y, z}); }

// Plays the given number of frames from cursor 0 and lists the marked lights. Within a frame they
// come out by index, not in marking order. With three eligible lights and a limit of 1 the first
// frame gives 1, as the search starts after the cursor. The same `marked` vector goes into each
// call, so marks left from the frame before would show up as extra entries.
std::vector<int32_t> Refreshed(const std::vector<uint8_t>& eligible, int32_t limit, int frames) {
    std::vector<int32_t> order;
    std::vector<uint8_t> marked;
    int32_t cursor = 0;
    for (int f = 0; f < frames; ++f) {
        cursor = MarkShadowMaps(eligible, cursor, limit, marked);
        for (size_t i = 0; i < marked.size(); ++i) {
            if (marked[i]) order.push_back(static_cast<int32_t>(i));
        }
    }
    return order;
}

TEST(ShadowRoundRobin, RefreshesLightsInRotation) {
    struct Case {
        std::vector<uint8_t> eligible;
        int32_t limit;
        std::vector<int32_t> order;  // marked lights of four frames, in turn
    };
    const std::vector<Case> cases = {
        {{1, 1, 1}, 1, {1, 2, 0, 1}},
        {{1, 1, 1}, 0, {1, 2, 0, 1}},   // a limit of 0 still refreshes one map
        {{1, 1, 1}, -3, {1, 2, 0, 1}},
        {{1, 0, 1}, 1, {2, 0, 2, 0}},   // lights that cannot cast are passed over
        {{1, 1, 1}, 50, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {{0, 0, 0}, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Refreshed(c.eligible, c.limit, 4), c.order);
}

TEST(ShadowRoundRobin, CursorStaysWhenNothingIsMarkedAndSurvivesAShrunkList) {
    std::vector<uint8_t> marked;
    // With nothing to mark the cursor comes back as given, even the 4 that lies outside the empty
    // list of the next call.
    EXPECT_EQ(MarkShadowMaps({0, 0}, 1, 1, marked), 1);
    EXPECT_EQ(MarkShadowMaps({}, 4, 1, marked), 4);
    EXPECT_EQ(MarkShadowMaps({1, 1}, 7, 1, marked), 0);  // starts after 7 mod 2 = 1
}

TEST(LightPlacement, DirectionalLightSitsAQuarterDiagonalBehindTheCentre) {
    Light light;
    light.type = 0;
    // With a diagonal of 10 the light stands 10 / 4 = 2.5 behind the centre, against its
    // direction: x = 1 - 2.5 = -1.5. The far plane is expected at twice the diagonal.
    PlaceLightFromMatrix(light, glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), {0, 1, 0}), {1, 2, 3}, 10.0f, 0.0f);
    EXPECT_NEAR(light.direction.x, 1.0f, 1e-5f);  // (0, 0, -1) turned a quarter round y
    EXPECT_NEAR(light.position.x, 1.0f - 2.5f, 1e-5f);
    EXPECT_NEAR(light.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(light.position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(light.shadowNear, 0.01f, 1e-6f);
    EXPECT_NEAR(light.shadowFar, 20.0f, 1e-5f);

    Light point;
    point.type = 1;
    // A point light takes its place from the matrix translation; the centre and diagonal do not
    // move it.
    PlaceLightFromMatrix(point, Move(4, 5, 6), {0, 0, 0}, 10.0f, 0.0f);
    EXPECT_EQ(glm::vec3(point.position), glm::vec3(4, 5, 6));
}

TEST(DrawWorldMatrices, FanOutParentMajor) {
    std::vector<glm::mat4> out;
    DrawWorldMatrices({}, {Move(1), Move(2)}, out);
    EXPECT_EQ(out, (std::vector<glm::mat4>{Move(1), Move(2)}));
    const std::vector<glm::mat4> parents{Move(0, 10), Move(0, 20), Move(0, 30)};
    DrawWorldMatrices(parents, {Move(1), Move(2)}, out);
    ASSERT_EQ(out.size(), 6u);
    for (size_t p = 0; p < 3; ++p) {
        // Locals vary fastest: entry 2 is parent 1 with local 0, which is Move(1, 20).
        for (size_t l = 0; l < 2; ++l) EXPECT_EQ(out[p * 2 + l], Move(static_cast<float>(l + 1), 10.0f * static_cast<float>(p + 1)));
    }
    DrawWorldMatrices({Move(0, 1), Move(0, 2)}, {Move(0, 0, 1), Move(0, 0, 2)}, out);  // equal counts: still all pairs
    EXPECT_EQ(out.size(), 4u);
    DrawWorldMatrices({Move(0, 1)}, {Move(3)}, out);
    EXPECT_EQ(out, std::vector<glm::mat4>{Move(3, 1)});
}

TEST(ViewDepth, FartherItemsAreLarger) {
    const glm::mat4 view(1.0f);  // looking down -z
    EXPECT_GT(ViewDepth(view, {Move(0, 0, -10)}), ViewDepth(view, {Move(0, 0, -2)}));
    EXPECT_EQ(ViewDepth(view, {}), 0.0f);
}

TEST(DrawSizeDeathTest, AZeroSideIsFatalAndNamesTheWorld) {
    CheckDrawSize(-1, -1, "harbour");  // never sized: drawn with buffers of 512
    CheckDrawSize(640, 360, "harbour");
    // EXPECT_EXIT matches its pattern against the child's stderr, so a message printed to stdout
    // has to be sent there to be seen.
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckDrawSize(0, 360, "harbour"); }), testing::ExitedWithCode(1),
                "DrawSceneGraph on scene harbour called without reshaping!");
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckDrawSize(640, 0, "dock"); }), testing::ExitedWithCode(1),
                "on scene dock called");
}

}  // namespace
