// Floating-point values (track values, times, quotients) turned into integers: counts, indexes,
// scene numbers. A plain conversion is undefined for NaN and for values the integer type cannot
// hold; these are defined for every input.
//
//   const int32_t scene = truncate_to_int(music.get_value("scene"));        // NaN gives 0
//   const int32_t bands = truncate_clamped(value + 0.5, 0, 1024);           // rounded, then bounded
//   const int64_t snapshot = truncate_clamped(beats * 8.0, INT64_MIN, INT64_MAX);
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// The value truncated toward zero and held inside [low, high] (low <= high). NaN counts as 0: a
// track without a usable value means "none", and 0 kept inside the range is that in every range
// that holds it, else the nearer end.
template <std::integral Int>
inline Int truncate_clamped(double value, Int low, Int high) noexcept {
    const double truncated = std::isnan(value) ? 0.0 : std::trunc(value);
    // The ends are compared as doubles: a wide type's end may round to a neighbour there, and any
    // whole double strictly between the rounded ends converts to a value inside the range.
    if (truncated <= static_cast<double>(low)) {
        return low;
    }
    if (truncated >= static_cast<double>(high)) {
        return high;
    }
    return static_cast<Int>(truncated);
}

// The whole int32 range: a scene number or a count read from a track; NaN gives 0.
inline int32_t truncate_to_int(double value) noexcept {
    return truncate_clamped(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
