// A whole piece of music decoded into memory.
//
//   platform::AudioError error;
//   std::shared_ptr<const platform::DecodedAudio> piece = platform::decode_audio(bytes, error);
//
// The bytes may be in any format the decoder reads (MP3, Ogg Vorbis, WAV, FLAC, ...); they are
// decoded whole, once, into interleaved float samples in [-1, 1]. Streams over the same piece share
// the decoded samples, so a playing stream and a decode-only stream cost one decode.
//
// Decode errors are reported (AudioError::Decode), never passed on as silence. A piece whose
// 16-bit PCM size would not fit a signed 32-bit byte position is refused (AudioError::Memory).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_error.h"

namespace platform {

struct DecodedAudio {
    uint32_t rate = 0;       // sample frames per second
    uint16_t channels = 0;   // interleaved channels of `samples`
    bool eight_bit = false;  // the source holds 8-bit samples
    std::vector<float> samples;

    uint64_t frame_count() const noexcept { return channels == 0 ? 0 : samples.size() / channels; }
};

// Largest decoded size, in bytes of 16-bit PCM, that the layer accepts.
inline constexpr int64_t kMaxDecodedPcm16Bytes = INT32_MAX;

// Decodes the bytes; on failure returns nothing and sets `error`.
std::shared_ptr<const DecodedAudio> decode_audio(std::span<const uint8_t> bytes, AudioError& error);

}  // namespace platform
