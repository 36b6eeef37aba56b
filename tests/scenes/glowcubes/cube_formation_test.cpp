// The glow cube formation: cells, gaps, the glowing set, explosion and the collapsed formation.
#include "scenes/glowcubes/cube_formation.h"
#include "support/vec_expect.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Owns full-length output lists, because updateFormation writes into the caller's storage and
// refuses lists that are too short.
struct Formation {
    std::vector<glm::mat4> matrices = std::vector<glm::mat4>(kFormationCubes);
    std::vector<glm::vec3> emissions = std::vector<glm::vec3>(kFormationCubes);

    void update(const FormationInputs& inputs, double beats = 0.0, float level = 1.0f) {
        updateFormation(inputs, beats, level, matrices, emissions);
    }
    glm::vec3 position(int32_t i) const { return glm::vec3(matrices[static_cast<size_t>(i)][3]); }
};

TEST(CubeFormation, UnitDistanceMakesACubeOfEdgeSevenAroundTheCentre) {
    Formation formation;
    formation.update({.distance = 1.0f});
    expectNear(formation.position(0), glm::vec3(-3.5f));
    expectNear(formation.position(511), glm::vec3(3.5f));
    // The index is 64x + 8y + z with eight cells per axis, centred by subtracting 3.5: cell (2, 5,
    // 7) lands at (-1.5, 1.5, 3.5).
    expectNear(formation.position(64 * 2 + 8 * 5 + 7), {-1.5f, 1.5f, 3.5f});
}

TEST(CubeFormation, AGapSplitsTheLayersOfItsAxis) {
    Formation formation;
    // Layers 3 and 4 would lie at -0.5 and 0.5. A gap of 1 pushes each outward by 2, to -2.5 and
    // 2.5, and the y axis keeps its spacing.
    formation.update({.distance = 1.0f, .gaps = {1.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(formation.position(64 * 3).x, -2.5f, 1e-5f);
    EXPECT_NEAR(formation.position(64 * 4).x, 2.5f, 1e-5f);
    EXPECT_NEAR(formation.position(64 * 4).y, -3.5f, 1e-5f);
}

TEST(CubeFormation, EveryFifteenthCubeGlowsAndTheSetMovesEachBeat) {
    struct Row {
        double beats;
        int32_t firstLit;
    };
    // The lit set moves three indices per beat, counted in whole beats: 9 + 3 * 2 = 15 at 2.7 and
    // 6 + 3 * 3 = 15 at 3.0.
    for (const Row row : {Row{2.7, 9}, Row{3.0, 6}, Row{0.0, 0}}) {
        Formation formation;
        formation.update({.distance = 1.0f, .glow = 2.0f}, row.beats, 0.5f);
        int32_t lit = 0;
        for (int32_t i = 0; i < kFormationCubes; ++i) {
            const bool expected = i >= row.firstLit && (i - row.firstLit) % 15 == 0;
            // A lit cube has glow times level, 2.0 * 0.5 = 1.0.
            EXPECT_FLOAT_EQ(formation.emissions[static_cast<size_t>(i)].x, expected ? 1.0f : 0.0f) << row.beats << " " << i;
            lit += expected ? 1 : 0;
        }
        // Of 512 cubes 34 or 35 are lit; this keeps the loop from passing with an expectation that
        // is false throughout.
        EXPECT_GT(lit, 30);
    }
    Formation unlit;
    unlit.update({.distance = 1.0f, .glow = 0.0f}, 2.7, 1.0f);
    for (const glm::vec3& emission : unlit.emissions) EXPECT_EQ(emission, glm::vec3(0.0f));
}

TEST(CubeFormation, HalfAnExplosionWithoutCasingPullsCubesHalfwayInAndTurnsThem) {
    Formation formation;
    // With no casing the explosion's target is the centre, so half of it takes -3.5 to -1.75.
    formation.update({.distance = 1.0f, .explode = 0.5f});
    expectNear(formation.position(0), glm::vec3(-1.75f));
    // Turned about its own direction: that axis stays fixed, the others move.
    const glm::mat3 turn{formation.matrices[5]};
    const glm::vec3 axis = outwardDirection(formationCellPosition(0, 0, 5, 1.0f, glm::vec3(0.0f)));
    expectNear(turn * axis, axis);
    // An unturned cube would pass the fixed-axis check too, so another direction has to move
    // visibly.
    EXPECT_GT(glm::length(turn * glm::vec3(1, 0, 0) - glm::vec3(1, 0, 0)), 1e-3f);
}

TEST(CubeFormation, FullExplosionPutsEveryCubeAtTheCasingRadius) {
    Formation formation;
    formation.update({.distance = 1.0f, .casing = 2.0f, .explode = 1.0f});
    // Casing 2 means a radius of 20, ten units for each unit of casing. At a full explosion the
    // distance a cube started from no longer counts, so inner and corner cubes end equally far
    // out.
    for (const int32_t i : {0, 77, 300, 511}) EXPECT_NEAR(glm::length(formation.position(i)), 20.0f, 1e-3f) << i;
}

TEST(CubeFormation, ACollapsedFormationStaysFiniteAtTheCentre) {
    // Distance 0 without gaps (the tracks' defaults) puts every cell on the centre, where no
    // outward direction exists.
    Formation formation;
    formation.update({.distance = 0.0f, .casing = 1.0f, .explode = 0.7f});
    for (const glm::mat4& matrix : formation.matrices) {
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) ASSERT_TRUE(std::isfinite(matrix[column][row]));
        }
        // Casing and explosion are both set, yet without a direction a cube gets neither shift nor
        // turn, hence exactly the identity. Normalising the zero offset instead would spread NaN
        // through the matrix.
        EXPECT_EQ(matrix, glm::mat4(1.0f));
    }
}

TEST(CubeFormation, ShortListsAreRefused) {
    std::vector<glm::mat4> matrices(10);
    std::vector<glm::vec3> emissions(kFormationCubes);
    EXPECT_THROW(updateFormation({}, 0.0, 0.0f, matrices, emissions), std::out_of_range);
}

}  // namespace
