/*
 * Keeps a sliding window of samples around the current beat, one ring per track, with kRingSize
 * consecutive slots for each note. All rings share one cursor, the slot of the newest sample, and
 * newest_ holds that sample's beat. follow() moves both together and samples only the beats that
 * enter the window; stored() and sample() read relative to the cursor.
 */
#include "scenes/modulators/modulator_history.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

int32_t ringSlot(int32_t position) {
    // The remainder of a negative number is negative or zero in C++, so position -1 comes out as
    // -1 and is moved to the last slot, kRingSize - 1.
    const int32_t slot = position % ModulatorHistory::kRingSize;
    return slot < 0 ? slot + ModulatorHistory::kRingSize : slot;
}

}  // namespace

ModulatorHistory::ModulatorHistory(const std::vector<int32_t>& noteCounts) {
    rings_.reserve(noteCounts.size());
    size_t largest = 0;
    for (const int32_t notes : noteCounts) {
        const size_t count = notes > 0 ? static_cast<size_t>(notes) : 0;
        // Every sample starts as the all-ones pattern: a NaN, not computed yet.
        std::vector<float> ring(count * kRingSize);
        std::memset(ring.data(), 0xFF, ring.size() * sizeof(float));
        rings_.push_back(std::move(ring));
        largest = count > largest ? count : largest;
    }
    // Room for the track with the most notes, so store() can refill this scratch list without
    // allocating.
    values_.reserve(largest);
}

void ModulatorHistory::store(int32_t slot, float beat, const Sampler& sample) {
    for (uint32_t track = 0; track < rings_.size(); ++track) {
        const int32_t notes = noteCount(track);
        values_.assign(static_cast<size_t>(notes), 0.0f);
        sample(track, beat, values_);
        // The second bound covers a sampler that leaves the list shorter than the track's note
        // count.
        for (int32_t note = 0; note < notes && static_cast<size_t>(note) < values_.size(); ++note) {
            rings_[track][static_cast<size_t>(note) * kRingSize + static_cast<size_t>(slot)] = values_[note];
        }
    }
}

void ModulatorHistory::follow(float beat, const Sampler& sample) {
    const float windowEnd = beat + kHalfWindow;
    bool restarted = false;
    if (newest_ > windowEnd) {
        // Too far back to step: newest_ moves to a window before the beat, and the last loop fills
        // forward from there.
        if (newest_ > beat + kWindow) {
            newest_ = beat - kWindow;
            restarted = true;
        } else {
            // Back by one sample at a time: the freed slot takes the oldest sample of the window.
            while (newest_ > windowEnd) {
                const float before = newest_;
                newest_ = before - kStep;
                cursor_ = cursor_ == 0 ? kRingSize - 1 : cursor_ - 1;
                store(ringSlot(cursor_ + 1), before - kWindow, sample);
            }
        }
    }
    // The same restart for a jump ahead, which skips the beats in between instead of sampling them
    // all.
    if (!restarted && (beat - kHalfWindow) - newest_ > kStep) {
        newest_ = beat - kWindow;
    }
    while (windowEnd - newest_ > kStep) {
        newest_ += kStep;
        cursor_ = (cursor_ + 1) % kRingSize;  // only the slot counts
        store(ringSlot(cursor_), newest_, sample);
    }
}

float ModulatorHistory::stored(uint32_t track, int32_t note, int32_t x) const {
    // x runs from the oldest sample at 0 to the newest at kRingSize - 1, which is the cursor's own
    // slot. The subtraction can go below zero, which ringSlot() wraps.
    const int32_t slot = ringSlot(cursor_ - (kRingSize - 1 - x));
    return rings_.at(track).at(static_cast<size_t>(note) * kRingSize + static_cast<size_t>(slot));
}

float ModulatorHistory::sample(uint32_t track, int32_t note, int32_t x) const {
    const float value = stored(track, note, x);
    // Slots not computed yet read as 0 here, while stored() returns their NaN.
    return std::isnan(value) ? 0.0f : value;
}
