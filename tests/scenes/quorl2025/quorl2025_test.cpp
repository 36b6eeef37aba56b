// The press lid's hinge and the props' placement.
#include "scenes/quorl2025/quorl2025.h"

#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "support/vec_expect.h"

namespace {

// Checks the scene's two matrix builders by sending single points through their results and
// comparing where they land. The lid builder takes a rest matrix, an angle in radians and the
// hinge's y and z in the lid's own frame; the prop builder takes a position and one uniform scale.
// The tests share only this angle.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

TEST(LidHinge, ClosedLidKeepsItsRestMatrix) {
    const glm::mat4 rest = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.3f, -0.2f));
    // The hinge offset 0.4, -0.7 is not zero, so the shift to the hinge and the shift back must
    // cancel when the angle is 0.
    const glm::mat4 closed = lidHingeMatrix(rest, 0.0f, 0.4f, -0.7f);
    for (int column = 0; column < 4; ++column) {
        expectNear(closed[column], rest[column], 1e-5f);
    }
}

TEST(LidHinge, AQuarterTurnAboutTheLidsOwnXAxis) {
    const glm::mat4 rest = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    const glm::mat4 open = lidHingeMatrix(rest, kQuarterTurn, 0.0f, 0.0f);
    // The lid's origin stays put; its local +y now points along +z of the rest frame.
    expectNear(open * glm::vec4(0, 0, 0, 1), glm::vec4(1, 2, 3, 1), 1e-5f);
    expectNear(open * glm::vec4(0, 1, 0, 1), glm::vec4(1, 2, 4, 1), 1e-5f);
    expectNear(open * glm::vec4(1, 0, 0, 1), glm::vec4(2, 2, 3, 1), 1e-5f);
}

TEST(LidHinge, TheHingePointStaysFixedWhileTheLidTurns) {
    const glm::mat4 rest = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.5f, 0.0f)), 0.3f,
                                       glm::vec3(0, 1, 0));
    const glm::vec4 hinge{0.0f, 0.1f, -0.6f, 1.0f};
    for (const float angle : {0.2f, 1.0f, kQuarterTurn, -0.8f}) {
        const glm::mat4 open = lidHingeMatrix(rest, angle, hinge.y, hinge.z);
        expectNear(open * hinge, rest * hinge, 1e-5f);
        // A point off the hinge moves.
        const glm::vec4 front{0.0f, 0.1f, 0.4f, 1.0f};
        // The front point lies 1 unit from the hinge, so it travels 2 sin(angle / 2): about 0.2 at
        // the smallest angle.
        EXPECT_GT(glm::length(glm::vec3(open * front - rest * front)), 0.1f) << angle;
    }
}

TEST(PropPlacement, TranslateAfterUniformScale) {
    const glm::mat4 m = propMatrix(glm::vec3(1.0f, -2.0f, 3.0f), 0.5f);
    expectNear(m * glm::vec4(0, 0, 0, 1), glm::vec4(1, -2, 3, 1), 1e-5f);
    // 0.5 * 2 + (1, -2, 3) gives (2, -1, 4); translating before the scale would halve the position
    // too.
    expectNear(m * glm::vec4(2, 2, 2, 1), glm::vec4(2, -1, 4, 1), 1e-5f);
    // Scale 0 folds the prop into its position: hidden.
    expectNear(propMatrix(glm::vec3(4.0f), 0.0f) * glm::vec4(5, 6, 7, 1), glm::vec4(4, 4, 4, 1), 1e-5f);
}

}  // namespace
