// How much an importer may unfold from the bytes it reads (arrays inflated, accessors copied out,
// images decoded, triangle corners written out): 64 x the bytes read + 64 MiB. Every importer and
// the FBX document reader refuse a file past it, so a few bytes that announce gigabytes are refused
// instead of exhausting memory.
#pragma once

#include <cstdint>

inline constexpr uint64_t kUnfoldFactor = 64;
inline constexpr uint64_t kUnfoldMiB = 64;

// The bytes that may be unfolded from `bytesRead` bytes.
constexpr uint64_t UnfoldAllowance(uint64_t bytesRead) noexcept {
    return kUnfoldFactor * bytesRead + (kUnfoldMiB << 20);
}
