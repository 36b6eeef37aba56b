// Keyed sync tracks: named float values over sync-tracker rows (eight rows per beat), with step,
// linear, smooth or ramp interpolation from each key to the next.
//
//   SyncTrack track("cameraFoV");
//   track.set_key({0, 45.0f, SyncKey::kLinear});
//   track.set_key({64, 60.0f, SyncKey::kStep});
//   track.get_value(32.0);  // 52.5
//
// Keys are kept sorted by row, at most one per row, in a tree: setting or deleting one key costs
// O(log n) wherever its row lies, so an editor that sends a long track back to front is as quick
// as one that sends it in order. Before the first key a track gives the first key's value, on and
// after the last key the last key's value, and 0 when it has no keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SyncKey {
    static constexpr int32_t kStep = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kSmooth = 2;
    static constexpr int32_t kRamp = 3;

    int32_t row = 0;
    float value = 0.0f;
    int32_t type = kStep;  // interpolation towards the next key; other numbers give 0 between keys

    bool operator==(const SyncKey&) const = default;
};

// Why a key that comes from outside (the editor, a track file) cannot be taken: a value that is
// not a finite number, or an interpolation type other than step, linear, smooth or ramp. Empty for
// a sound key.
std::string key_fault(const SyncKey& key);

class SyncTrack {
public:
    explicit SyncTrack(std::string name) : name_(std::move(name)) {}

    const std::string& name() const noexcept { return name_; }
    // The keys in ascending rows.
    std::vector<SyncKey> keys() const;
    int32_t num_keys() const noexcept { return static_cast<int32_t>(keys_.size()); }

    // Puts the key on its row, replacing a key already there. False (and the track unchanged)
    // when the key array cannot grow.
    bool set_key(const SyncKey& key);
    // Removes the key on the row; false when there is none.
    bool delete_key(int32_t row);
    // Replaces every key; the keys must be sorted by ascending, distinct rows.
    void set_keys(const std::vector<SyncKey>& keys);
    void clear_keys() noexcept { keys_.clear(); }

    // The value at a fractional row.
    float get_value(double row) const noexcept;

private:
    struct KeyData {
        float value = 0.0f;
        int32_t type = SyncKey::kStep;
    };
    using Keys = std::map<int32_t, KeyData>;

    static SyncKey key_at(Keys::const_iterator position) noexcept {
        return {position->first, position->second.value, position->second.type};
    }

    std::string name_;
    Keys keys_;
};
