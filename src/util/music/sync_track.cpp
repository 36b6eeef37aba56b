#include "util/music/sync_track.h"

#include <algorithm>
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

// How far a row lies from one key's row towards the next's, 0 to 1: a row beyond the range of
// rows, which whole_row took as the range's end, stays on the keys' span too.
double fraction_between(double row, int32_t from, int32_t to) noexcept {
    return std::clamp((row - from) / (static_cast<double>(to) - from), 0.0, 1.0);
}

// The step from one key's value to the next's, formed in single precision as the keys are
// stored; between keys far apart in the float range (-3e38 and 3e38) that overflows, and the step
// is then formed in double precision, where it is exact.
double key_difference(const SyncKey& from, const SyncKey& to) noexcept {
    const float difference = to.value - from.value;
    if (std::isfinite(difference)) {
        return difference;
    }
    return static_cast<double>(to.value) - static_cast<double>(from.value);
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
    if (std::isnan(row)) {
        row = 0.0;  // as whole_row takes it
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
    const double t = fraction_between(row, from.row, to.row);
    double value = 0.0;
    switch (from.type) {
        case SyncKey::kStep: value = from.value; break;
        case SyncKey::kLinear: value = from.value + key_difference(from, to) * t; break;
        case SyncKey::kSmooth: value = from.value + key_difference(from, to) * (t * t * (3.0 - 2.0 * t)); break;
        case SyncKey::kRamp: value = from.value + key_difference(from, to) * std::pow(t, 2.0); break;
        default: return 0.0f;
    }
    // Rounding can carry a sum between two keys at the ends of the float range just past them;
    // the keys' own range holds every value between them.
    return static_cast<float>(std::clamp(value, static_cast<double>(std::min(from.value, to.value)),
                                         static_cast<double>(std::max(from.value, to.value))));
}
