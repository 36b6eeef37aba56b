// Effects::Oscilloscope: the music's waveform at the play position as line traces. `render` clears
// the bound target (colour, depth, stencil) to transparent black and draws each trace as a line
// strip over the whole viewport: x from 0 to 1 across, y from -1 (bottom) to 1 (top).
//
//   Effects::Oscilloscope scope(music);
//   scope.addTrace(4096, 2048, glm::vec4(0, 1, 1, 1), -0.5f);   // optional, before the first render
//   target.bind(false);
//   scope.render(beats);                                         // no trace yet: adds the yellow default
//
// Each vertex is one stereo frame: the sum of its left and right samples times 0.75, plus the
// trace's offset. Near the end of the music the samples past it read as silence; on the dummy
// clock a trace keeps what its buffer held (zeros: a flat line at its offset).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "effects/effect.h"

class Music;

namespace Effects {

struct OscilloscopeTrace {
    std::vector<float> buffer;  // receives the samples every frame; at least sampleCount floats are used
    int32_t sampleCount = 0;    // samples copied and drawn (interleaved stereo: two per vertex)
    glm::vec4 colour{1.0f};
    float offset = 0.0f;        // vertical shift of the whole trace
};

// The line strip of one trace: for k = 0, 2, 4, ... while k + 1 < count, the vertex
// (k / count, (samples[k] + samples[k + 1]) x 0.75 + offset). The count is bounded by the samples
// given; a lone last sample of an odd count has no partner and makes no vertex. `vertices` is
// refilled and keeps its storage from frame to frame.
void oscilloscope_vertices(std::span<const float> samples, int32_t count, float offset,
                           std::vector<glm::vec2>& vertices);

// Copies the samples at the music's play position into the trace's buffer (sampleCount of them,
// at most the buffer's size; silence past the end of the music; nothing on the dummy clock). A
// trace without a buffer is fatal ("Invalid buffer").
void copy_trace_samples(const Music& music, OscilloscopeTrace& trace);

class Oscilloscope : public Effect {
public:
    static constexpr int32_t kDefaultBufferSize = 4096;
    static constexpr int32_t kDefaultSampleCount = 1024;

    // The music is not owned and must outlive the effect.
    explicit Oscilloscope(Music& music);
    ~Oscilloscope() override;

    // A trace with a zeroed buffer of bufferSize floats.
    void addTrace(int32_t bufferSize, int32_t sampleCount, const glm::vec4& colour, float offset);
    void render(double beats) override;

    const std::vector<OscilloscopeTrace>& traces() const noexcept { return traces_; }

private:
    std::vector<OscilloscopeTrace> traces_;
    std::vector<glm::vec2> vertices_;  // the trace being drawn
    Music& music_;  // not owned
};

}  // namespace Effects
