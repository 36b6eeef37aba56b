// The engine's pseudo-random numbers: the classic linear congruential generator of the Windows C
// runtime (multiplier 214013, increment 2531011, 15-bit results), so that a seed gives the same
// sequence on every platform. Process-wide state; the engine draws numbers on one thread.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kRandMax = 32767;

// Seeds the generator; the state before the first call is seed 1.
void srand(uint32_t seed) noexcept;

// Next number in 0 .. kRandMax.
int rand() noexcept;

}  // namespace platform
