/*
 * Computes the formation afresh from the inputs, the beats and the note level, keeping no state
 * between calls. For each cube, updateFormation derives the resting cell, then its emission, then
 * a matrix that blends the cell towards a point on the explosion sphere.
 */
#include "scenes/glowcubes/cube_formation.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// With distance 1 and gap 0.5, layer 3 lands at 3 - 1 - 3.5 = -1.5 and layer 4 at 4 + 1 - 3.5 =
// 1.5.
float layerOffset(int32_t layer, float distance, float gap) {
    const float half = 3.5f * distance;
    return static_cast<float>(layer) * distance + (layer > 3 ? 2.0f * gap : -2.0f * gap) - half;
}

}  // namespace

glm::vec3 formationCellPosition(int32_t x, int32_t y, int32_t z, float distance, const glm::vec3& gaps) {
    return {layerOffset(x, distance, gaps.x), layerOffset(y, distance, gaps.y), layerOffset(z, distance, gaps.z)};
}

glm::vec3 outwardDirection(const glm::vec3& position) {
    const float length = glm::length(position);
    return length > 0.0f && std::isfinite(length) ? position / length : glm::vec3(0.0f);
}

// At beat 2.7 the shift is 6, so cubes 9, 24, 39 and so on glow; a beat later it is 6, 21, 36.
bool formationCubeGlows(int32_t index, double beats) {
    const int64_t shift = 3 * static_cast<int64_t>(std::trunc(beats));
    // Before beat 0 the shift is negative; a remainder of 0 means the same with either sign rule.
    const int64_t remainder = (shift + index) % 15;
    return remainder == 0;
}

glm::mat4 formationCubeMatrix(int32_t index, const glm::vec3& cell, const FormationInputs& inputs) {
    const glm::vec3 direction = outwardDirection(cell);
    const float explode = inputs.explode;
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f),
                                      cell * (1.0f - explode) + direction * (10.0f * inputs.casing) * explode);
    // A zero direction is no usable rotation axis: normalising it would put NaN into the matrix.
    if (direction != glm::vec3(0.0f)) {
        const float turns = static_cast<float>(std::sin(static_cast<double>(index))) * 45.1f + 1.0f;
        // Rotating after the translation turns the cube about its own centre; pi / 18 is 10
        // degrees in radians.
        matrix = glm::rotate(matrix, turns * explode * std::numbers::pi_v<float> / 18.0f, direction);
    }
    return matrix;
}

void updateFormation(const FormationInputs& inputs, double beats, float noteLevel, std::span<glm::mat4> matrices,
                     std::span<glm::vec3> emissions) {
    // Checked before the loops, so a short span throws with nothing written.
    if (matrices.size() < kFormationCubes || emissions.size() < kFormationCubes) {
        throw std::out_of_range("invalid vector subscript");
    }
    const float lit = inputs.glow * noteLevel;
    for (int32_t x = 0; x < kFormationSide; ++x) {
        for (int32_t y = 0; y < kFormationSide; ++y) {
            for (int32_t z = 0; z < kFormationSide; ++z) {
                // Must match the cell order callers index by: (1, 2, 3) is 64 + 16 + 3 = 83.
                const int32_t i = 64 * x + 8 * y + z;
                const auto slot = static_cast<size_t>(i);
                const glm::vec3 cell = formationCellPosition(x, y, z, inputs.distance, inputs.gaps);
                emissions[slot] = glm::vec3(formationCubeGlows(i, beats) ? lit : 0.0f);
                matrices[slot] = formationCubeMatrix(i, cell, inputs);
            }
        }
    }
}
