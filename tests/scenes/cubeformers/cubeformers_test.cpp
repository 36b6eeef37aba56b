// The cube formers scene without GL: which sub-scene a track value selects, the refused numbers,
// and the helix of bevelled cubes.
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "scenes/cubeformers/cubeformers.h"
#include "scenes/cubeformers/helix.h"

namespace {

TEST(SubSceneNumber, RoundsHalfUpThenTruncatesTowardZero) {
    // The sum with 0.5 is truncated, not floored: -1.0 becomes -0.5 and then 0, where a floor
    // would give -1, and -1.5 becomes -1.0 and then -1. NAN needs its own answer, because
    // converting it to an integer is undefined in C++.
    const struct {
        float track;
        int32_t number;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.49f, 1}, {1.5f, 2}, {2.49f, 2}, {2.5f, 3},
                 {-0.5f, 0}, {-1.0f, 0}, {-1.5f, -1}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(subSceneNumber(c.track), c.number) << c.track;
}

TEST(CubeFormersDeathTest, SubSceneOutsideTheModelsIsFatalWithTheSignedNumber) {
    // The threadsafe style runs the test binary anew for each death check instead of going on in a
    // plain fork, so threads already running cannot disturb the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CubeFormers scene;  // before init there are no models at all
    // The check ends the process, so each call runs in a child that must exit with code 1 and
    // print the message on stderr. An unsigned number would show -1 as a huge value.
    EXPECT_EXIT(scene.checkSubScene(3), testing::ExitedWithCode(1), "Invalid subScene 3");
    EXPECT_EXIT(scene.checkSubScene(-1), testing::ExitedWithCode(1), "Invalid subScene -1");
}

TEST(CubeFormers, HoldsSixteenGreetingsInTheCubeFont) {
    const CubeFormers scene;
    ASSERT_EQ(scene.greetings().size(), 16u);
    for (const std::string& greeting : scene.greetings()) {
        for (const char c : greeting) {
            // The cast is needed because isalnum is undefined for negative values, which a signed
            // char can hold.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-') << greeting;
        }
    }
}

// glm matrices are stored by column, so m[3] is the fourth column, the translation.
glm::vec3 position(const glm::mat4& m) { return glm::vec3(m[3]); }

TEST(Helix, CubesWindRoundTheAxisAtTheRadiusWidenedByTheNote) {
    const HelixInputs inputs{.angle = 90.0f, .radius = 5.0f, .step = 0.5f};
    // Cube 0 on +x, cube 1 a quarter turn on (+y) and half a unit along z; m0 = 1 adds 0.7.
    EXPECT_NEAR(glm::distance(position(helixCubeMatrix(0, inputs, 0.0f, 0.0)), glm::vec3(5, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(position(helixCubeMatrix(1, inputs, 0.0f, 0.0)), glm::vec3(0, 5, 0.5f)), 0.0f, 1e-5f);
    // The beat of 7.0 must leave the position alone: the radius is 5.0 + 0.7 * 1.0 = 5.7 whatever
    // the beat.
    EXPECT_NEAR(glm::distance(position(helixCubeMatrix(0, inputs, 1.0f, 7.0)), glm::vec3(5.7f, 0, 0)), 0.0f, 1e-5f);
}

TEST(Helix, AtAngleAndStepZeroAllCubesShareOnePlaceAndDifferInSpin) {
    const HelixInputs inputs{.angle = 0.0f, .radius = 5.2f, .step = 0.0f};
    const glm::mat4 first = helixCubeMatrix(0, inputs, 0.0f, 0.0);
    const glm::mat4 later = helixCubeMatrix(100, inputs, 0.0f, 0.0);
    EXPECT_NEAR(glm::distance(position(first), position(later)), 0.0f, 1e-4f);
    // The first column is the cube's turned x axis. With equal positions, a difference here can
    // come from the spin alone.
    EXPECT_GT(glm::distance(glm::vec3(first[0]), glm::vec3(later[0])), 0.01f);
}

TEST(Helix, EveryFifteenthCubeGlowsMovingOneCubePerBeat) {
    std::vector<glm::mat4> matrices(kHelixCubes);
    std::vector<glm::vec3> emissions(kHelixCubes);
    // A cube is lit where its index plus the whole beat is a multiple of 15: 13 + 2 = 15, while 12
    // + 2 = 14 stays dark. One beat later 12 + 3 = 15 takes over.
    updateHelix({}, 2.7, 0.0f, 0.8f, matrices, emissions);
    // trunc(2.7) = 2: cubes 13, 28, 43 ...
    EXPECT_EQ(emissions[13], glm::vec3(0.8f));
    EXPECT_EQ(emissions[28], glm::vec3(0.8f));
    EXPECT_EQ(emissions[12], glm::vec3(0.0f));
    EXPECT_EQ(emissions[0], glm::vec3(0.0f));
    // The same lists are used again, so cube 13 has to be written back to zero and not merely
    // skipped.
    updateHelix({}, 3.0, 0.0f, 0.8f, matrices, emissions);
    EXPECT_EQ(emissions[12], glm::vec3(0.8f));
    EXPECT_EQ(emissions[13], glm::vec3(0.0f));
}

TEST(Helix, ShortListsAreRefusedInsteadOfWrittenPast) {
    // Just the matrices are one entry short, so the length of the emissions cannot be what causes
    // the throw.
    std::vector<glm::mat4> matrices(kHelixCubes - 1);
    std::vector<glm::vec3> emissions(kHelixCubes);
    EXPECT_THROW(updateHelix({}, 0.0, 0.0f, 0.0f, matrices, emissions), std::out_of_range);
}

}  // namespace
