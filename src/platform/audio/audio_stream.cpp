/*
 * Turns a shared decoded piece into either a voice on the output or a private read cursor, and the
 * presence of voice_ decides which branch a method takes. With a voice, control and position calls
 * go to the output; without one, reads, spectra and seeks move decode_frame_. Positions are
 * handled in frames inside and become bytes of 16-bit PCM at the public methods. The conversions
 * divide by channels and rate unchecked, so they rely on create() having refused a piece where
 * either is zero.
 */
#include "platform/audio/audio_stream.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform {

namespace {

// Scaling by 32768 maps -1.0 to -32768 and 0.5 to 16384, but 1.0 to 32768, one above the largest
// int16_t, so the clamp lowers it to 32767. The clamp has to come before the cast, because
// converting an out-of-range float to an integer is undefined.
int16_t to_pcm16(float sample) noexcept {
    const float scaled = std::nearbyint(sample * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

std::unique_ptr<AudioStream> AudioStream::create(AudioOutput& output, std::shared_ptr<const DecodedAudio> piece,
                                                 AudioStreamKind kind, AudioError& error) {
    if (!piece || piece->channels == 0 || piece->rate == 0) {
        error = AudioError::Parameter;
        return nullptr;
    }
    try {
        error = AudioError::Ok;
        // The constructor is private, so std::make_unique could not call it. A failed allocation
        // of the voice inside it also lands in the handler below, which replaces the Ok set above.
        return std::unique_ptr<AudioStream>(new AudioStream(output, std::move(piece), kind));
    } catch (const std::bad_alloc&) {
        error = AudioError::Memory;
        return nullptr;
    }
}

AudioStream::AudioStream(AudioOutput& output, std::shared_ptr<const DecodedAudio> piece, AudioStreamKind kind)
    : output_(output), piece_(std::move(piece)), kind_(kind) {
    if (kind_ == AudioStreamKind::Playing) {
        voice_ = std::make_unique<AudioVoice>();
        // The voice holds a plain pointer; piece_ is what keeps the samples alive for as long as
        // the voice is attached.
        voice_->piece = piece_.get();
        output_.attach(*voice_);
    }
}

AudioStream::~AudioStream() {
    // Detaching comes first because the output was handed a reference to the voice, and both the
    // voice and the piece go away with the members. The output must therefore outlive the stream.
    if (voice_) {
        output_.detach(*voice_);
    }
}

AudioStreamInfo AudioStream::info() const noexcept {
    return AudioStreamInfo{piece_->rate, piece_->channels, piece_->eight_bit, kind_ == AudioStreamKind::DecodeOnly};
}

int64_t AudioStream::bytes_per_frame() const noexcept {
    return int64_t{piece_->channels} * 2;
}

int64_t AudioStream::length_bytes() const noexcept {
    return static_cast<int64_t>(piece_->frame_count()) * bytes_per_frame();
}

// For 44100 Hz stereo a frame takes 4 bytes, so 176400 bytes give 44100 frames and 1.0 second.
double AudioStream::bytes_to_seconds(int64_t bytes) const noexcept {
    return static_cast<double>(bytes) / static_cast<double>(bytes_per_frame()) / static_cast<double>(piece_->rate);
}

int64_t AudioStream::seconds_to_bytes(double seconds) const noexcept {
    // Written as a negated comparison so that NaN, which compares false, also gives 0.
    if (!(seconds > 0.0)) {
        return 0;
    }
    // Beyond any decodable length, so conversions of huge times stay well defined.
    const double frames = std::min(std::floor(seconds * static_cast<double>(piece_->rate)), 1e15);
    return static_cast<int64_t>(frames) * bytes_per_frame();
}

AudioError AudioStream::play() {
    if (!voice_) {
        return AudioError::DecodeOnly;
    }
    output_.play(*voice_);
    return AudioError::Ok;
}

AudioError AudioStream::pause() {
    if (!voice_) {
        return AudioError::DecodeOnly;
    }
    output_.pause(*voice_);
    return AudioError::Ok;
}

AudioActivity AudioStream::activity() const {
    return voice_ ? output_.activity(*voice_) : AudioActivity::Stopped;
}

void AudioStream::set_volume(float volume) {
    if (voice_) {
        // NaN is tested first because std::clamp would hand it through unchanged; it becomes
        // silence instead.
        output_.set_volume(*voice_, std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
    }
}

uint64_t AudioStream::position_frame() const {
    if (voice_) {
        return static_cast<uint64_t>(output_.position(*voice_));
    }
    return decode_frame_;
}

int64_t AudioStream::position_bytes() const {
    return static_cast<int64_t>(position_frame()) * bytes_per_frame();
}

AudioError AudioStream::set_position_bytes(int64_t bytes) {
    // A position equal to the length is accepted and means the end, where the next read reports
    // Ended.
    if (bytes < 0 || bytes > length_bytes()) {
        return AudioError::Position;
    }
    // Integer division rounds down to a frame start: in stereo, byte 10 becomes frame 2, which
    // reads back as byte 8.
    const auto frame = static_cast<uint64_t>(bytes / bytes_per_frame());
    if (voice_) {
        output_.seek(*voice_, static_cast<double>(frame));
    } else {
        decode_frame_ = frame;
    }
    return AudioError::Ok;
}

size_t AudioStream::readable_frames(size_t values) const noexcept {
    // The min keeps the unsigned subtraction from wrapping. Dividing by the channel count drops a
    // partial frame, so room for 7 values in stereo takes 3 frames.
    const uint64_t left = piece_->frame_count() - std::min(decode_frame_, piece_->frame_count());
    return static_cast<size_t>(std::min<uint64_t>(left, values / piece_->channels));
}

// Copies what is left after the decode position, whole frames only, converting each sample.
template <typename Sample, typename Convert>
AudioError AudioStream::read_converted(std::span<Sample> out, size_t& count, Convert convert) {
    // Cleared first so that each error return leaves a count of 0.
    count = 0;
    if (voice_) {
        return AudioError::NotAvailable;
    }
    const size_t frames = readable_frames(out.size());
    if (frames == 0) {
        // No frames can mean two things: the buffer cannot hold even one frame, or the piece is
        // used up.
        return out.size() < piece_->channels ? AudioError::Parameter : AudioError::Ended;
    }
    count = frames * piece_->channels;
    const auto first = piece_->samples.begin() + static_cast<ptrdiff_t>(decode_frame_ * piece_->channels);
    std::transform(first, first + static_cast<ptrdiff_t>(count), out.begin(), convert);
    decode_frame_ += frames;
    return AudioError::Ok;
}

AudioError AudioStream::read_float(std::span<float> out, size_t& count) {
    return read_converted(out, count, [](float sample) { return sample; });
}

AudioError AudioStream::read_pcm16(std::span<int16_t> out, size_t& count) {
    return read_converted(out, count, to_pcm16);
}

AudioError AudioStream::read_spectrum(std::span<float, kSpectrumBins> magnitudes) {
    // Built on the first request, so a stream that is never asked for a spectrum carries no
    // transform buffers. After a failed allocation the pointer is still null and the next call
    // tries again.
    if (!analyser_) {
        try {
            analyser_ = std::make_unique<SpectrumAnalyser>();
        } catch (const std::bad_alloc&) {
            return AudioError::Memory;
        }
    }
    const uint64_t frames = piece_->frame_count();
    const uint64_t position = std::min(position_frame(), frames);
    // A playing stream looks back at what was just heard; a decode stream reads ahead.
    const uint64_t first = voice_ ? position - std::min<uint64_t>(position, kSpectrumFrames) : position;
    // While playing at frame 5000 the window is 2952 to 5000; at frame 500 it is 0 to 500, and the
    // analyser fills the rest with silence. A decode-only stream at 5000 takes 5000 to 7048, cut
    // at the end of the piece.
    const uint64_t last = voice_ ? position : std::min<uint64_t>(frames, position + kSpectrumFrames);
    const std::span<const float> window(piece_->samples.data() + first * piece_->channels,
                                        static_cast<size_t>((last - first) * piece_->channels));
    // Runs even on an empty window, so the magnitudes are already zeros when Ended is returned
    // below.
    analyser_->analyse(window, piece_->channels, magnitudes);
    if (!voice_) {
        decode_frame_ = last;
        if (first == last) {
            return AudioError::Ended;
        }
    }
    return AudioError::Ok;
}

}  // namespace platform
