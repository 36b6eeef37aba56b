// The glow cube formation: 8 x 8 x 8 flat cubes that part into octants, explode outwards from the
// centre while turning, and light every fifteenth cube with a note modulator. Pure arithmetic,
// shared by every scene that shows the formation; the scene owns the instanced node and material.
//
//   std::vector<glm::mat4> matrices(kFormationCubes);
//   std::vector<glm::vec3> emissions(kFormationCubes);
//   FormationInputs in{.distance = 1.0f, .glow = 2.0f};
//   updateFormation(in, music.get_beats(), levels[1], matrices, emissions);
//
// Cube i sits in cell (x, y, z) with i = 64 x + 8 y + z.
#pragma once

#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline constexpr int32_t kFormationSide = 8;
inline constexpr int32_t kFormationCubes = kFormationSide * kFormationSide * kFormationSide;

struct FormationInputs {
    float distance = 0.0f;  // cell pitch D
    glm::vec3 gaps{0.0f};   // per axis: the upper four layers move by +2 g, the lower four by -2 g
    float glow = 0.0f;      // G: emission of a lit cube is G x the note level
    float casing = 0.0f;    // explosion radius / 10
    float explode = 0.0f;   // E: 0 in formation, 1 fully exploded
};

// The cell's resting position: edge 7 D centred on the origin, plus the gaps.
glm::vec3 formationCellPosition(int32_t x, int32_t y, int32_t z, float distance, const glm::vec3& gaps);

// The unit direction from the centre to a position; (0, 0, 0) for the centre itself, where no
// direction exists (a collapsed formation, D = 0 without gaps): such a cube neither flies out nor turns.
glm::vec3 outwardDirection(const glm::vec3& position);

// Whether cube i glows at these beats: every fifteenth cube, the set moving three cubes per whole beat.
bool formationCubeGlows(int32_t index, double beats);

// One cube's matrix: pulled from its cell towards distance 10 x casing along its direction as E
// goes 0 to 1, and turned about that direction by (1 + 45.1 sin i) x 10 degrees x E.
glm::mat4 formationCubeMatrix(int32_t index, const glm::vec3& cell, const FormationInputs& inputs);

// Rewrites every cube's matrix and emission in place; both spans hold kFormationCubes entries
// (fewer is a programming error: std::out_of_range).
void updateFormation(const FormationInputs& inputs, double beats, float noteLevel, std::span<glm::mat4> matrices,
                     std::span<glm::vec3> emissions);
