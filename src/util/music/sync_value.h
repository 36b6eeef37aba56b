// One named sync value of the music clock: a name opened once with a default, backed by a track of
// the sync device (or by the default alone when it was opened without the device).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

class SyncTrack;

struct SyncValue {
    SyncTrack* track = nullptr;  // owned by the sync device
    std::string name;            // compared exactly: case-sensitive, whole string
    float default_value = 0.0f;
};

// The integer a track value stands for (a scene number, a count): truncated toward zero and kept
// inside the range of int32; NaN gives 0.
inline int32_t truncate_to_int(double value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(truncated);
}
