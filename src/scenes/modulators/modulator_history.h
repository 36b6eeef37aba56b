// The sample rings of the modulator plot: for every note of every note track, the last 512 values
// of its modulators, one every 0.02 beats, kept so that the newest sample follows the current beat
// + 5.12 (the plot shows 10.24 beats centred on the current one).
//
//   ModulatorHistory history({3, 2});                    // two tracks of 3 and 2 notes
//   history.follow(beat, [&](uint32_t track, float time, std::vector<float>& values) { ... });
//   const float y = history.sample(track, note, x);     // x 0 (oldest) .. 511 (newest)
//
// The rings step sample by sample as the beat moves on or back and start again from 10.24 beats
// before the beat after a jump of more than the window. Samples not computed yet hold a NaN; the
// plot reads them as 0, on the band's base line.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class ModulatorHistory {
public:
    static constexpr int32_t kRingSize = 512;
    static constexpr float kStep = 0.02f;
    static constexpr float kHalfWindow = 5.12f;
    static constexpr float kWindow = 10.24f;

    // Fills `values` (one per note, sized by the caller's answer) with a track's values at a beat.
    using Sampler = std::function<void(uint32_t track, float beat, std::vector<float>& values)>;

    ModulatorHistory() = default;
    // One ring per note of each track, every sample not computed yet.
    explicit ModulatorHistory(const std::vector<int32_t>& noteCounts);

    // Moves the rings so that the newest sample time follows beat + 5.12.
    void follow(float beat, const Sampler& sample);

    // Sample x of a note (x 511 the newest, 0 the oldest); 0 for a sample not computed yet.
    float sample(uint32_t track, int32_t note, int32_t x) const;
    // The same as stored: NaN for a sample not computed yet.
    float stored(uint32_t track, int32_t note, int32_t x) const;

    size_t trackCount() const noexcept { return rings_.size(); }
    int32_t noteCount(uint32_t track) const { return static_cast<int32_t>(rings_.at(track).size() / kRingSize); }
    int32_t cursor() const noexcept { return cursor_; }
    float newestTime() const noexcept { return newest_; }

private:
    void store(int32_t slot, float beat, const Sampler& sample);

    std::vector<std::vector<float>> rings_;  // per track: note j owns floats j x 512 .. j x 512 + 511
    std::vector<float> values_;              // one track's values while storing
    int32_t cursor_ = 0;                     // the newest slot is cursor mod 512
    float newest_ = 0.0f;                    // the newest sample's time in beats
};
