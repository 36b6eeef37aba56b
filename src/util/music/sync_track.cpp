#include "util/music/sync_track.h"

#include <cmath>
#include <iterator>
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

std::vector<SyncKey> SyncTrack::keys() const {
    std::vector<SyncKey> keys;
    keys.reserve(keys_.size());
    for (auto position = keys_.begin(); position != keys_.end(); ++position) {
        keys.push_back(key_at(position));
    }
    return keys;
}

void SyncTrack::set_keys(const std::vector<SyncKey>& keys) {
    Keys sorted;
    for (const SyncKey& key : keys) {
        sorted.emplace_hint(sorted.end(), key.row, KeyData{key.value, key.type});
    }
    keys_ = std::move(sorted);
}

bool SyncTrack::set_key(const SyncKey& key) {
    try {
        keys_.insert_or_assign(key.row, KeyData{key.value, key.type});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SyncTrack::delete_key(int32_t row) {
    return keys_.erase(row) > 0;
}

float SyncTrack::get_value(double row) const noexcept {
    if (keys_.empty()) {
        return 0.0f;
    }
    const auto next = keys_.upper_bound(whole_row(row));
    if (next == keys_.begin()) {
        return next->second.value;  // the row lies before the first key
    }
    const SyncKey from = key_at(std::prev(next));
    if (next == keys_.end()) {
        return from.value;  // on or after the last key
    }
    const SyncKey to = key_at(next);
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
