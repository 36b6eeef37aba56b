// A stream over a decoded piece: a playing stream that is heard through the output, or a
// decode-only stream that is read for samples and spectra at positions of the caller's choice.
//
//   auto piece = platform::decode_audio(bytes, error);
//   auto music = platform::AudioStream::create(*output, piece, platform::AudioStreamKind::Playing, error);
//   music->play();
//   music->position_bytes();
//
// Positions and lengths count bytes of 16-bit interleaved PCM (2 bytes per sample and channel),
// whatever the source format; a position is always at the start of a sample frame. A playing
// stream stops by itself at the end of the piece; its position then stays at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/audio_error.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/decoded_audio.h"
#include "platform/audio/spectrum.h"

namespace platform {

enum class AudioStreamKind { Playing, DecodeOnly };

struct AudioStreamInfo {
    uint32_t rate = 0;
    uint16_t channels = 0;
    bool eight_bit = false;  // the source holds 8-bit samples (reads still give 16-bit or float)
    bool decode_only = false;
};

class AudioStream {
public:
    static std::unique_ptr<AudioStream> create(AudioOutput& output, std::shared_ptr<const DecodedAudio> piece,
                                               AudioStreamKind kind, AudioError& error);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    AudioStreamInfo info() const noexcept;
    int64_t length_bytes() const noexcept;
    double bytes_to_seconds(int64_t bytes) const noexcept;
    // Whole sample frames at or before the time; 0 for a negative or non-finite time.
    int64_t seconds_to_bytes(double seconds) const noexcept;

    // Playing streams only (DecodeOnly otherwise). play() goes on from the current position.
    AudioError play();
    AudioError pause();
    AudioActivity activity() const;
    void set_volume(float volume);  // clamped to [0, 1]

    int64_t position_bytes() const;
    // Position error for a negative position or one past the end (the stream stays where it is).
    AudioError set_position_bytes(int64_t bytes);

    // Decode-only streams (NotAvailable otherwise): the samples from the position on, interleaved,
    // as floats in [-1, 1] or as 16-bit values; the position moves past them. `count` receives the
    // number of values written (whole frames); Ended when nothing is left.
    AudioError read_float(std::span<float> out, size_t& count);
    AudioError read_pcm16(std::span<int16_t> out, size_t& count);

    // The spectrum of 2048 frames: a decode-only stream reads them from its position on (missing
    // frames at the end count as silence) and moves past them; a playing stream analyses the 2048
    // frames heard last. Ended (and zeros) when a decode-only stream is at its end.
    AudioError read_spectrum(std::span<float, kSpectrumBins> magnitudes);

private:
    AudioStream(AudioOutput& output, std::shared_ptr<const DecodedAudio> piece, AudioStreamKind kind);
    uint64_t position_frame() const;
    int64_t bytes_per_frame() const noexcept;
    // The frames the next read may take, from the decode position on.
    size_t readable_frames(size_t values) const noexcept;
    template <typename Sample, typename Convert>
    AudioError read_converted(std::span<Sample> out, size_t& count, Convert convert);

    AudioOutput& output_;
    std::shared_ptr<const DecodedAudio> piece_;
    AudioStreamKind kind_;
    std::unique_ptr<AudioVoice> voice_;  // playing streams
    uint64_t decode_frame_ = 0;          // decode-only streams
    std::unique_ptr<SpectrumAnalyser> analyser_;
};

}  // namespace platform
