// The space plankton sheet: 201 rows of 78 cells, two crossed rods per cell, written as instance
// matrices and colours. A front at row position `progress` opens a channel in the middle of the
// rows behind it; rods inside it are pushed out and up, drift and turn and glow, rods outside fade.
// Pure arithmetic in single precision, testable without GL.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

inline constexpr int32_t kPlanktonRows = 201;
inline constexpr int32_t kPlanktonColumns = 78;
inline constexpr size_t kPlanktonRods = 2 * kPlanktonRows * kPlanktonColumns;  // 31356

struct PlanktonParams {
    float progress = 0.0f;  // P, the row position (u) of the front
    float xMul = 0.2f;
    float yMul = 3.0f;
    float pow = 1.1f;
    float split = 1.4f;
    float drift = 10.0f;  // x 0.001
    glm::vec3 colour{1.0f};
    float alpha = 0.8f;
    float emission = 0.2f;
    float bounds = 1.0f;
    float falloff = 2.0f;
    float variance = 0.2f;  // already x 0.1
    float angle = 0.0f;     // radians per row about y
    float upAngle = 0.0f;   // radians per row about x
    glm::vec3 offset{0.0f};
};

// Where the rods go: a node's local matrices and its material's per-instance colour lists.
struct PlanktonRods {
    std::vector<glm::mat4>& matrices;
    std::vector<glm::vec4>& baseColours;
    std::vector<glm::vec3>& emissionColours;
};

// The channel's half-width at row position u: ln(P - u) / ln(pow) x xMul behind the front. No
// channel (minus infinity) at or beyond the front and wherever the width is not a finite number
// (pow at most 0 or exactly 1, or a negative xMul or a pow below 1 making it infinite), so no rod
// is ever pushed to an infinite or undefined place.
float planktonChannelHalfWidth(float progress, float u, float pow, float xMul);

// Column c's x: -19.5 + 0.5 c.
float planktonColumnX(int32_t column);

// Resizes the three lists to kPlanktonRods and writes every rod. Rod 2 (78 row + column) is a
// cell's first rod, the next index its second.
void updatePlanktonRods(const PlanktonParams& params, const PlanktonRods& rods);
