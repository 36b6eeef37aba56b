// What the spectrum-train scene takes from its two drawings, and its per-step and per-star rules:
// pure arithmetic, testable without a drawing engine or GL.
//
//   for (auto& path : drawing.paths) follow.push_back(followPoints(path->flatten(0.1f)));
//   stars = starPositions(star.flattenAll(0.3f));
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace Vectors {
class Path;
}

// A drawing's flat points (x, y, 0) laid on the floor as a train's follow points (x, 0, y), in order.
std::vector<glm::vec3> followPoints(const std::vector<glm::vec3>& flat);

// One follow-point list per path, in path order, each flattened with a point at most every maxStep.
std::vector<std::vector<glm::vec3>> traceFollowPaths(const std::vector<std::unique_ptr<Vectors::Path>>& paths,
                                                     float maxStep);

// A star drawing's flat point (x, y, 0) in the world: laid at height -0.2, scaled by 5 about the
// origin after moving by (4, 0, -8), so (x, y) ends at (5 x + 20, -1, 5 y - 40).
glm::vec3 starPosition(const glm::vec3& flat);
std::vector<glm::vec3> starPositions(const std::vector<glm::vec3>& flat);

// The sixteenth-of-a-beat step the trains are rendered for (truncated toward zero).
int32_t trainStep(double beats);

// The twinkle of n stars at these beats: max(0.2, sin(2 pi i / n + b pi / 2)^4), one per star.
void starAlphas(size_t count, double beats, std::vector<float>& alphas);
