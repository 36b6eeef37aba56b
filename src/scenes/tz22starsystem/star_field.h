// The star system scene's stars: a drawing's points centred on the origin, and their twinkle.
// Pure arithmetic, testable without a drawing engine or GL.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

// The points moved so that the centre of their bounding box is the origin, in order.
std::vector<glm::vec3> centredStars(const std::vector<glm::vec3>& points);

// Star i's alpha at these beats: (sin(cos(i) x i x 21.3 + 0.3 beats) x 0.3 + 0.7)^3, one per star.
void twinkleAlphas(size_t count, double beats, std::vector<float>& alphas);

// The particle draw range's end for a "starDrawCount" value: truncated, negative as 0 (every star).
uint64_t starDrawEnd(float drawCount);
