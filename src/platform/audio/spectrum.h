// Magnitude spectra of 2048 sample frames (FFTW): a Hann window over the frames, mixed down to one
// channel, and 1024 magnitudes for the frequencies k x rate / 2048, k = 0 .. 1023.
//
// The scale is amplitude: a sine of amplitude A whose frequency falls on a bin gives A in that bin
// (a constant signal of value A gives A in bin 0), so a full-scale tone reads about 1.0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

inline constexpr size_t kSpectrumFrames = 2048;
inline constexpr size_t kSpectrumBins = kSpectrumFrames / 2;

class SpectrumAnalyser {
public:
    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // `frames` holds up to 2048 interleaved frames of `channels` channels; missing frames count as
    // silence. Writes 1024 magnitudes to `magnitudes`.
    void analyse(std::span<const float> frames, uint16_t channels, std::span<float, kSpectrumBins> magnitudes);

private:
    struct Plan;
    std::unique_ptr<Plan> plan_;
};

}  // namespace platform
