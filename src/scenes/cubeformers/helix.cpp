/*
 * Winds cubes round the z axis by giving each a matrix and a glow computed from its index, the
 * beat and two note levels, with no state kept between calls.
 */
#include "scenes/cubeformers/helix.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "util/float_to_int.h"

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr float kTenDegrees = std::numbers::pi_v<float> / 18.0f;
constexpr float kTurnPerCube = 73.7f * kDegrees;  // 1.2863076 rad
constexpr float kTurnPerBeat = 5.1f * kDegrees;   // 0.0890118 rad

}  // namespace

glm::mat4 helixCubeMatrix(int32_t index, const HelixInputs& inputs, float level, double beats) {
    const auto i = static_cast<float>(index);
    const auto b = static_cast<float>(beats);
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), i * inputs.angle * kDegrees, glm::vec3(0.0f, 0.0f, 1.0f));
    m = glm::translate(m, glm::vec3(inputs.radius + 0.7f * level, 0.0f, i * inputs.step));
    m = glm::rotate(m, kTurnPerCube * i + kTurnPerBeat * b, glm::vec3(0.3f, 0.2f, 0.7f));
    const auto wobble = static_cast<float>(std::sin(2495.0 * static_cast<double>(index)));
    const float spin = (wobble + level) * inputs.rotMult * kTenDegrees + inputs.rotOffset * kTenDegrees;
    return glm::rotate(m, spin, glm::vec3(std::sin(0.7f * i), std::cos(0.1f * i), std::sin(0.2f * i)));
}

bool helixCubeGlows(int32_t index, double beats) {
    // Beat 0 lights cubes 0, 15, 30 and beat 1 cubes 14, 29, 44, so the pattern runs toward lower
    // numbers.
    return (static_cast<int64_t>(truncate_to_int(beats)) + index) % 15 == 0;
}

void updateHelix(const HelixInputs& inputs, double beats, float m0, float m1, std::span<glm::mat4> matrices,
                 std::span<glm::vec3> emissions) {
    // Checked before the first write, so lists that are too short stay untouched.
    if (matrices.size() < kHelixCubes || emissions.size() < kHelixCubes) {
        throw std::out_of_range("invalid vector subscript");
    }
    for (int32_t i = 0; i < kHelixCubes; ++i) {
        const auto slot = static_cast<size_t>(i);
        matrices[slot] = helixCubeMatrix(i, inputs, m0, beats);
        emissions[slot] = helixCubeGlows(i, beats) ? glm::vec3(m1) : glm::vec3(0.0f);
    }
}
