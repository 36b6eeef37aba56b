// The planet ribbons' note side: which notes of the note track each ribbon follows, and the ring
// buffer of their sampled envelope values that follows the music time both ways, one sample per
// hundredth of a beat. Pure, testable without note data or GL.
//
//   RibbonHistory history;
//   history.update(beats, samples, ribbons, [&](double t) { return music.modulator_values(track, t); });
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

inline constexpr int32_t kMaxRibbons = 7;

// Each ribbon's MIDI keys, in order.
const std::array<std::vector<uint8_t>, kMaxRibbons>& ribbonKeys();

// Ribbons for a track of that many notes: the count below 8, else 7.
int32_t ribbonCount(int32_t noteCount);

// Per ribbon (all seven), the positions in the track's note list of its keys, in key order; a key
// that occurs twice maps to its last position. A key the track lacks throws std::out_of_range.
std::array<std::vector<size_t>, kMaxRibbons> ribbonNoteIndices(const std::vector<uint8_t>& trackKeys);

// The sample count a "prbnSamples" value asks for: truncated, at least 1 (a ring of no samples
// has no slot to write and no angle step).
int32_t ribbonSampleCount(float samples);

class RibbonHistory {
public:
    static constexpr float kStep = 0.01f;  // beats per sample
    // One value per note of the track at a time in beats.
    using Sampler = std::function<const std::vector<float>&(double beats)>;

    // Sizes the histories (ribbons x samples, new entries 0) and then samples from the last sample
    // time to `beats`, forwards or backwards. Each ribbon's sample is the largest of 0 and its notes'
    // values.
    void update(float beats, int32_t samples, const std::array<std::vector<size_t>, kMaxRibbons>& noteIndices,
                int32_t ribbons, const Sampler& sampler);

    const std::vector<std::vector<float>>& histories() const noexcept { return histories_; }
    int64_t cursor() const noexcept { return cursor_; }
    float lastTime() const noexcept { return last_; }

private:
    void sample(double beats, const std::array<std::vector<size_t>, kMaxRibbons>& noteIndices, const Sampler& sampler);

    std::vector<std::vector<float>> histories_;
    int64_t cursor_ = 0;
    float last_ = 0.0f;
};

// One ribbon's triangle strip: two vertices per sample (inner edge, then outer), starting with the
// newest sample. Positions, texture coordinates and colours are appended to the lists given.
struct RibbonShape {
    float innerRadius = 1.2f;
    float spacing = 0.1f;
    float height = 0.3f;
    float width = 0.05f;
    float angleOffset = 0.0f;  // radians
};
void ribbonStrip(const RibbonShape& shape, int32_t ribbon, int32_t ribbons, const std::vector<float>& history,
                 int64_t cursor, float beats, std::vector<float>& positions, std::vector<float>& texcoords,
                 std::vector<float>& colours);
