/*
 * Checks the arithmetic of the spectrum and of the mixer on buffers in memory, with no output
 * opened. The spectrum tests feed sines centred on a bin, constants and silence to an analyser and
 * compare single bins with known values. The mixer tests use a few samples each, so that every
 * output value can be worked out by hand.
 */
#include "platform/audio/spectrum.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "platform/audio/audio_mixer.h"

namespace {

using platform::kSpectrumBins;
using platform::kSpectrumFrames;

// Each call uses a new analyser, so nothing carries over between pieces. The sample rate is not
// passed on: results are by bin, not by frequency.
std::array<float, kSpectrumBins> spectrum_of(const platform::DecodedAudio& piece) {
    platform::SpectrumAnalyser analyser;
    std::array<float, kSpectrumBins> magnitudes{};
    analyser.analyse(piece.samples, piece.channels, magnitudes);
    return magnitudes;
}

// The scale is pinned: a sine on a bin reads its amplitude there, whatever the channel count.
TEST(Spectrum, ASineOnABinReadsItsAmplitude) {
    struct Case {
        size_t bin;
        float amplitude;
        uint16_t channels;
    };
    // A bin has to be at least 2, since the leak into its lower neighbour would otherwise reach
    // bin 0, which is checked to be empty.
    for (const Case& test : {Case{100, 0.5f, 2}, Case{10, 1.0f, 1}, Case{511, 0.25f, 2}}) {
        SCOPED_TRACE(test.bin);
        // Bin k lies at k * rate / kSpectrumFrames, so a whole number of cycles fits the window.
        const double frequency = static_cast<double>(test.bin) * 44100.0 / kSpectrumFrames;
        const auto piece = audio_test::sine_piece(frequency, test.amplitude, 44100, test.channels, 0.05);
        const auto magnitudes = spectrum_of(*piece);
        EXPECT_NEAR(magnitudes[test.bin], test.amplitude, 1e-3f);
        // The Hann window leaks half the amplitude into each neighbour and nothing further away.
        EXPECT_NEAR(magnitudes[test.bin - 1], test.amplitude / 2, 1e-3f);
        EXPECT_NEAR(magnitudes[test.bin + 1], test.amplitude / 2, 1e-3f);
        EXPECT_LT(magnitudes[test.bin + 5], 1e-3f);
        EXPECT_LT(magnitudes[0], 1e-3f);
    }
}

TEST(Spectrum, AConstantReadsInBinZeroAndSilenceReadsZero) {
    platform::DecodedAudio constant{44100, 1, false, std::vector<float>(kSpectrumFrames, 0.25f)};
    EXPECT_NEAR(spectrum_of(constant)[0], 0.25f, 1e-4f);
    // The window spreads a constant into bin 1 at most, so bin 3 stays empty.
    EXPECT_NEAR(spectrum_of(constant)[3], 0.0f, 1e-4f);

    // Silence here is a piece with no samples at all, so the analyser must cope with less than a
    // full window.
    platform::DecodedAudio silence{44100, 2, false, {}};
    for (const float magnitude : spectrum_of(silence)) {
        ASSERT_EQ(magnitude, 0.0f);
    }
}

TEST(Spectrum, OppositeChannelsCancelInTheMixdown) {
    auto piece = audio_test::sine_piece(44100.0 * 50 / kSpectrumFrames, 0.5f, 44100, 2, 0.05);
    for (size_t n = 0; n < piece->samples.size(); n += 2) {
        // The right channel becomes the negated left, so their mix is zero. Separate spectra
        // averaged afterwards would read 0.5 in bin 50.
        piece->samples[n + 1] = -piece->samples[n];
    }
    EXPECT_LT(spectrum_of(*piece)[50], 1e-5f);
}

TEST(Mixer, CopiesAtTheSameRateAndScalesByVolume) {
    platform::DecodedAudio piece{44100, 2, false, {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}};
    // The buffer starts at 1 to show that mixing adds to what is there: 1 + 0.1 * 0.5 = 1.05. It
    // has room for four frames and the piece has three, so the last frame stays untouched and the
    // result is false.
    std::vector<float> out(8, 1.0f);
    double frame = 0.0;
    EXPECT_FALSE(platform::mix_piece(piece, frame, 1.0, 0.5f, out));
    EXPECT_EQ(frame, 3.0);
    const std::vector<float> expected = {1.05f, 0.95f, 1.1f, 0.9f, 1.15f, 0.85f, 1.0f, 1.0f};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    }
}

TEST(Mixer, PlaysMonoOnBothSidesAndResamplesLinearly) {
    platform::DecodedAudio piece{22050, 1, false, {0.0f, 1.0f, 0.0f, -1.0f}};
    std::vector<float> out(6, 0.0f);
    // From 0.5 in steps of 0.5, the mixer reads at 0.5, 1.0 and 1.5, which gives 0.5, 1 and 0.5
    // between neighbouring samples, each written left and right. It stops at 2.0 with frames left,
    // so the result is true.
    double frame = 0.5;
    EXPECT_TRUE(platform::mix_piece(piece, frame, 0.5, 1.0f, out));
    EXPECT_DOUBLE_EQ(frame, 2.0);
    const std::vector<float> expected = {0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    }
}

}  // namespace
