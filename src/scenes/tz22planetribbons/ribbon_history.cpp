/*
 * Keeps a short past of note levels for each ribbon and turns it into ring-shaped triangle strips.
 * Keys are first resolved to positions in the track's note list; update then steps the ring
 * buffers to the music time, taking each level through the sampler. All ribbons share one cursor,
 * and the slot after it, modulo the ring size, is the one written last. ribbonStrip starts from
 * that same slot, so both must agree on the offset of one.
 */
#include "scenes/tz22planetribbons/ribbon_history.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "util/float_to_int.h"

const std::array<std::vector<uint8_t>, kMaxRibbons>& ribbonKeys() {
    static const std::array<std::vector<uint8_t>, kMaxRibbons> kKeys{{
        {54, 66, 78}, {61, 73, 81}, {62, 74, 86}, {59, 71, 83}, {76, 68, 80}, {77}, {91},
    }};
    return kKeys;
}

int32_t ribbonCount(int32_t noteCount) { return noteCount < 8 ? std::max(noteCount, 0) : kMaxRibbons; }

std::array<std::vector<size_t>, kMaxRibbons> ribbonNoteIndices(const std::vector<uint8_t>& trackKeys) {
    std::unordered_map<uint8_t, size_t> lookup;
    for (size_t j = 0; j < trackKeys.size(); ++j) lookup[trackKeys[j]] = j;
    std::array<std::vector<size_t>, kMaxRibbons> indices;
    for (size_t ribbon = 0; ribbon < indices.size(); ++ribbon) {
        // All seven ribbons are resolved, however few are drawn, so a track that lacks any of the
        // listed keys throws.
        for (const uint8_t key : ribbonKeys()[ribbon]) {
            const auto found = lookup.find(key);
            if (found == lookup.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
            indices[ribbon].push_back(found->second);
        }
    }
    return indices;
}

int32_t ribbonSampleCount(float samples) { return std::max(truncate_to_int(samples), 1); }

void RibbonHistory::sample(double beats, const std::array<std::vector<size_t>, kMaxRibbons>& noteIndices,
                           const Sampler& sampler) {
    const std::vector<float>& values = sampler(beats);
    // With no histories the size falls back to 1, which keeps the modulo below from dividing by
    // zero.
    const auto size = static_cast<int64_t>(histories_.empty() ? 1 : histories_.front().size());
    const auto slot = static_cast<size_t>((cursor_ + 1) % size);
    for (size_t k = 0; k < histories_.size(); ++k) {
        float level = 0.0f;
        for (const size_t note : noteIndices[k]) {
            if (note < values.size()) level = std::max(level, values[note]);
        }
        histories_[k][slot] = level;
    }
}

void RibbonHistory::update(float beats, int32_t samples, const std::array<std::vector<size_t>, kMaxRibbons>& noteIndices,
                           int32_t ribbons, const Sampler& sampler) {
    const int32_t size = std::max(samples, 1);
    histories_.resize(static_cast<size_t>(std::clamp(ribbons, 0, kMaxRibbons)));
    // A new sample count cuts or zero-fills the end of each ring without reordering it; the modulo
    // brings the cursor back into range.
    for (std::vector<float>& history : histories_) history.resize(static_cast<size_t>(size), 0.0f);
    const float span = static_cast<float>(size) * kStep;
    if (beats < last_) {
        // A jump back by more than a ring's span is not replayed: it takes about one step and
        // leaves the other slots as they were.
        if (last_ - beats > span) last_ = beats + kStep;
        while (beats < last_) {
            last_ -= kStep;
            cursor_ = cursor_ > 0 ? cursor_ - 1 : size - 1;
            // Stepping back samples one span before the new time: with 1024 samples the span is
            // 10.24 beats, so going from 20 to 19.99 samples at about 9.75.
            sample(last_ - span, noteIndices, sampler);
        }
    }
    while (beats - last_ > kStep) {
        // Normal play advances in fixed steps: from 1.0 to 1.035 it samples 1.01, 1.02 and 1.03
        // and leaves the rest for a later call. A gap beyond the span jumps straight to the
        // current time with one sample.
        last_ = beats - last_ > span ? beats : last_ + kStep;
        ++cursor_;
        sample(last_, noteIndices, sampler);
    }
}

void ribbonStrip(const RibbonShape& shape, int32_t ribbon, int32_t ribbons, const std::vector<float>& history,
                 int64_t cursor, float beats, std::vector<float>& positions, std::vector<float>& texcoords,
                 std::vector<float>& colours) {
    const auto size = static_cast<int64_t>(history.size());
    if (size == 0 || ribbons <= 0) return;
    const float count = static_cast<float>(size);
    constexpr float kTwoPi = 6.2831855f;
    const float step = kTwoPi / (count - 0.001f);
    const float span = static_cast<float>(ribbons - 1) * shape.spacing + shape.width;
    const float offset = static_cast<float>(ribbon) * shape.spacing;
    const float r1 = shape.innerRadius + offset;
    const float r2 = r1 + shape.width;
    // The ribbons share the texture's width between them: with 7 ribbons, spacing 0.1 and width
    // 0.05 the span is 0.65, and the last ribbon covers about 0.92 to 1.
    const float vIn = offset / span;
    const float vOut = (offset + shape.width) / span;
    const int64_t newest = (cursor + 1) % size;
    // Starting at the cursor's angle keeps each slot in place on the ring while the cursor moves
    // on. With 4 samples, slot 1 sits at angle 0 for cursor 0 and about a full turn on for cursor
    // 1.
    float angle = static_cast<float>(cursor) / count * kTwoPi + shape.angleOffset;
    for (int64_t e = 0; e < size; ++e) {
        const auto i = static_cast<size_t>((e + newest) % size);
        const float age = static_cast<float>(size - 1 - e) / count;
        // The high power keeps most of the strip opaque and fades its start: with 1024 samples
        // alpha is about 0.008 at the first, 0.996 halfway and 1 at the last.
        const float alpha = 1.0f - std::pow(age, 8.0f);
        const float y = history[i] * shape.height;
        const float u = angle * 50.0f - beats * 0.5f;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        positions.insert(positions.end(), {s * r1, y, c * r1, s * r2, y, c * r2});
        texcoords.insert(texcoords.end(), {vIn, u, vOut, u});
        colours.insert(colours.end(), {1.0f, 1.0f, 1.0f, alpha, 1.0f, 1.0f, 1.0f, alpha});
        angle += step;
    }
}
