// The probe placement shared by the probe, star-system and greeting scenes.
#include <cmath>
#include <limits>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "objects3d/scene_node.h"
#include "scenes/point_expectations.h"
#include "scenes/tz22probe5solo/probe_placement.h"

namespace {

TEST(ProbePlacement, DefaultsPlaceTheProbeAtFiveTurnedAQuarterAboutZ) {
    const glm::mat4 matrix = probeMatrix(ProbeTracks{});
    expectNear(placed(matrix, glm::vec3(0.0f)), {5.0f, 5.0f, 5.0f});
    // A quarter turn about z takes the x axis to the y axis, so the point one unit along x ends
    // one unit above the position in y.
    expectNear(placed(matrix, {1.0f, 0.0f, 0.0f}), {5.0f, 6.0f, 5.0f});
}

TEST(ProbePlacement, SizeScalesAboutThePositionAndMirrorsWhenNegative) {
    // The test point lies on z, which the quarter turn about z leaves alone, so its distance from
    // the position is the size itself: 5, 7 and 4 for the sizes 0, 2 and -1.
    for (const float size : {0.0f, 2.0f, -1.0f}) {
        const glm::mat4 matrix = probeMatrix(ProbeTracks{.size = size});
        expectNear(placed(matrix, glm::vec3(0.0f)), {5.0f, 5.0f, 5.0f});
        expectNear(placed(matrix, {0.0f, 0.0f, 1.0f}), {5.0f, 5.0f, 5.0f + size});
    }
}

TEST(ProbePlacement, OnlyTheAxisDirectionCounts) {
    const ProbeTracks unit{.axis = {0.0f, 1.0f, 0.0f}, .rotation = 0.7f};
    const ProbeTracks longer{.axis = {0.0f, 2.0f, 0.0f}, .rotation = 0.7f};
    const glm::mat4 a = probeMatrix(unit);
    const glm::mat4 b = probeMatrix(longer);
    // Only the upper three components of each column are compared, within a tolerance, since
    // normalising an axis of length 2 may round differently.
    for (int column = 0; column < 4; ++column) expectNear(glm::vec3(a[column]), glm::vec3(b[column]));
    // v lands at p + s Rz(pi/2) R(angle, y) v.
    const glm::vec3 turned = glm::vec3(glm::rotate(glm::mat4(1.0f), 0.7f, {0.0f, 1.0f, 0.0f}) *
                                       glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Rz(pi/2) maps (x, y, z) to (-y, x, z), hence the swapped and negated components of turned.
    expectNear(placed(a, {1.0f, 0.0f, 0.0f}), glm::vec3(5.0f - turned.y, 5.0f + turned.x, 5.0f + turned.z));
}

TEST(ProbePlacement, AnAxisWithoutDirectionLeavesTheProbeUnturnedInsteadOfBreakingIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::infinity();
    // None of these axes can be normalised: zero gives 0 / 0, NaN stays NaN, and infinity gives
    // infinity / infinity. One NaN in the matrix would spoil every point placed with it.
    for (const glm::vec3 axis : {glm::vec3(0.0f), glm::vec3(nan, 0.0f, 0.0f), glm::vec3(huge, 0.0f, 0.0f)}) {
        const glm::mat4 matrix = probeMatrix(ProbeTracks{.axis = axis, .rotation = 1.0f});
        EXPECT_EQ(matrix, probeMatrix(ProbeTracks{.rotation = 0.0f}));
    }
}

TEST(ProbePlacement, WritesTheFirstMatrixOrAppendsOne) {
    // Placing overwrites the first matrix and leaves later ones alone; it appends only when the
    // list is empty. Repeated calls therefore keep the list at one matrix instead of adding one
    // each time.
    SceneNode node("probe", 1, 0);
    node.local_matrices = {glm::mat4(1.0f), glm::mat4(2.0f)};
    placeProbe(node, ProbeTracks{});
    ASSERT_EQ(node.local_matrices.size(), 2u);
    EXPECT_EQ(node.local_matrices[0], probeMatrix(ProbeTracks{}));
    EXPECT_EQ(node.local_matrices[1], glm::mat4(2.0f));
    node.local_matrices.clear();
    placeProbe(node, ProbeTracks{});
    ASSERT_EQ(node.local_matrices.size(), 1u);
    placeProbe(node, ProbeTracks{});
    EXPECT_EQ(node.local_matrices.size(), 1u);
}

}  // namespace
