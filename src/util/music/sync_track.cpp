#include "util/music/sync_track.h"

#include <cmath>
#include <limits>
#include <new>

#include <fmt/core.h>

namespace {

// The whole row at or below a fractional row, kept inside the range of rows.
int32_t whole_row(double row) noexcept {
    if (std::isnan(row)) {
        return 0;
    }
    const double floored = std::floor(row);
    if (floored <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (floored >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(floored);
}

}  // namespace

std::string key_fault(const SyncKey& key) {
    if (!std::isfinite(key.value)) {
        return fmt::format("the value {} is not a finite number", key.value);
    }
    if (key.type < SyncKey::kStep || key.type > SyncKey::kRamp) {
        return fmt::format("the interpolation type {} is unknown", key.type);
    }
    return {};
}

int32_t find_key(const std::vector<SyncKey>& keys, int32_t row) noexcept {
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(keys.size());
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (keys[static_cast<size_t>(mid)].row < row) {
            lo = mid + 1;
        } else if (keys[static_cast<size_t>(mid)].row > row) {
            hi = mid;
        } else {
            return mid;
        }
    }
    return -lo - 1;
}

bool SyncTrack::set_key(const SyncKey& key) {
    const int32_t index = find_key(keys_, key.row);
    if (index >= 0) {
        keys_[static_cast<size_t>(index)] = key;
        return true;
    }
    try {
        keys_.insert(keys_.begin() + (-index - 1), key);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SyncTrack::delete_key(int32_t row) {
    const int32_t index = find_key(keys_, row);
    if (index < 0) {
        return false;
    }
    keys_.erase(keys_.begin() + index);
    return true;
}

float SyncTrack::get_value(double row) const noexcept {
    if (keys_.empty()) {
        return 0.0f;
    }
    int32_t index = find_key(keys_, whole_row(row));
    if (index < 0) {
        index = -index - 2;  // the last key before the row
    }
    if (index < 0) {
        return keys_.front().value;
    }
    if (index > num_keys() - 2) {
        return keys_.back().value;
    }
    const SyncKey& from = keys_[static_cast<size_t>(index)];
    const SyncKey& to = keys_[static_cast<size_t>(index) + 1];
    const double t = (row - from.row) / (static_cast<double>(to.row) - from.row);
    const double difference = to.value - from.value;  // formed in single precision, as stored
    double value = 0.0;
    switch (from.type) {
        case SyncKey::kStep: value = from.value; break;
        case SyncKey::kLinear: value = from.value + difference * t; break;
        case SyncKey::kSmooth: value = from.value + difference * (t * t * (3.0 - 2.0 * t)); break;
        case SyncKey::kRamp: value = from.value + difference * std::pow(t, 2.0); break;
        default: break;
    }
    return static_cast<float>(value);
}
