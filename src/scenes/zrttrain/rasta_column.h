// The train scene's sprite column: where each copy of the four sprites stands and how it spins.
//
//   rasta_column(n, base, yRange, rotSpeed, beat, [&](size_t sprite, const glm::mat4& m) { ... });
//
// Copy i shows sprite i mod 4 at its own height in [base.y, base.y + yRange) and spins about x at
// its own rate in (-rotSpeed, 0] radians per beat; both come from a fixed sequence, so a copy keeps
// them from frame to frame and only the angle grows with the beat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline constexpr size_t kRastaSpriteCount = 4;

// Calls `place` for copies 0 to n - 1 in order with the sprite index (i mod 4) and the copy's
// matrix: Translate(base.x, base.y + height, base.z) x Rotate(spin x beat about x). Nothing for
// n of 0 or below, and at most 65536 copies. A zero height or spin limit gives height or spin 0 (the remainder of a
// division by zero would be NaN and poison the matrices).
void rasta_column(int32_t n, const glm::vec3& base, double yRange, double rotSpeed, double beat,
                  const std::function<void(size_t sprite, const glm::mat4& matrix)>& place);
