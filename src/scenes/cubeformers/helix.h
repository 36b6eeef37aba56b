// The cube helix: 4096 bevelled cubes wound round the z axis, each spinning on an axis of its own,
// the helix breathing with one note level and every fifteenth cube lit by another. Pure arithmetic;
// the scene owns the instanced node and material.
//
//   HelixInputs in{.angle = 27.1f, .radius = 5.2f, .step = 0.1f};
//   updateHelix(in, beats, levels[0], levels[1], node.local_matrices, material.instance_emission_colors);
#pragma once

#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline constexpr int32_t kHelixCubes = 4096;

struct HelixInputs {
    float angle = 27.1f;     // degrees about z between neighbouring cubes
    float radius = 5.2f;     // distance from the z axis before the note level widens it
    float step = 0.0f;       // z between neighbouring cubes
    float rotOffset = 0.0f;  // spin added to every cube, x 10 degrees
    float rotMult = 1.0f;    // spin scale of the per-cube wobble and the note level
};

// Cube i's matrix at these beats with note level m0.
glm::mat4 helixCubeMatrix(int32_t index, const HelixInputs& inputs, float level, double beats);

// Whether cube i glows: every fifteenth cube, the set moving one cube per whole beat.
bool helixCubeGlows(int32_t index, double beats);

// Rewrites every cube's matrix and emission in place: m0 widens the helix and spins the cubes,
// m1 is the glow of the lit cubes. Both spans hold kHelixCubes entries (fewer: std::out_of_range).
void updateHelix(const HelixInputs& inputs, double beats, float m0, float m1, std::span<glm::mat4> matrices,
                 std::span<glm::vec3> emissions);
