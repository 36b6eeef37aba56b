// Helpers of the audio layer's tests: synthetic pieces and the committed music files.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/decoded_audio.h"

namespace audio_test {

// The paths are relative, so the tests must run from the directory that contains tests/.
inline const std::string kStereoMp3 = "tests/platform/audio/data/sine440_stereo.mp3";
inline const std::string kStereoOgg = "tests/platform/audio/data/sine440_stereo.ogg";
inline const std::string kMonoMp3 = "tests/platform/audio/data/sine440_mono.mp3";

// A file that cannot be opened gives an empty vector and no error, so a caller that depends on the
// content has to check for that.
inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A canonical WAV file around the given sample bytes.
inline std::vector<uint8_t> wav_bytes(uint16_t channels, uint32_t rate, uint16_t bits,
                                      const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(44 + data.size());
    // Appends the low bytes of the value, least significant first, as RIFF stores numbers:
    // put(44100, 4) appends 44 ac 00 00 in hex.
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    // Takes exactly four characters, which is why "fmt " carries a trailing space.
    auto tag = [&out](const char* text) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
    };
    // Bytes in one frame: 2 channels of 16 bits make 4.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header, so 36 of the 44 header bytes count, plus the
    // data.
    put(static_cast<uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    // The format chunk holds 16 bytes, and the format tag 1 after it means PCM.
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * block, 4);
    put(block, 2);
    put(bits, 2);
    tag("data");
    put(static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A sine of the given frequency and amplitude on every channel.
inline std::shared_ptr<platform::DecodedAudio> sine_piece(double frequency, float amplitude, uint32_t rate,
                                                          uint16_t channels, double seconds) {
    auto piece = std::make_shared<platform::DecodedAudio>();
    piece->rate = rate;
    piece->channels = channels;
    // A fraction of a frame is dropped.
    const auto frames = static_cast<size_t>(seconds * rate);
    piece->samples.resize(frames * channels);
    for (size_t n = 0; n < frames; ++n) {
        // The phase is computed from the frame number instead of being summed up, so no rounding
        // error builds up over a long piece. It starts at 0.
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(n) / rate;
        for (uint16_t c = 0; c < channels; ++c) {
            piece->samples[n * channels + c] = amplitude * static_cast<float>(std::sin(phase));
        }
    }
    return piece;
}

}  // namespace audio_test
