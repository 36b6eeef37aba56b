// The audio output device: SDL2 audio when a device opens, otherwise a silent sink whose clock
// runs in real time, so that playing streams keep their positions, pauses, seeks and ends the
// same way with or without sound.
//
//   auto output = platform::AudioOutput::open(44100);   // never fails
//   output->latency_ms();                                 // 0 for the silent sink
//
// Streams (audio_stream.h) play through the output; it must outlive them. Every member may be
// called from the thread that owns the output; SDL mixes on a thread of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/decoded_audio.h"

namespace platform {

// The version of the audio layer's interface: major in the high byte of the high word, minor in
// its low byte (2.4).
inline constexpr uint32_t kAudioLayerVersion = 0x02040000u;
uint32_t audio_layer_version() noexcept;

enum class AudioOutputMode {
    Device,  // open the system's audio device, falling back to the silent sink
    Silent,  // always the silent sink (tests, machines that must not make a sound)
};

// The mode that AudioOutput::open uses; Device unless a test chooses otherwise.
void set_audio_output_mode(AudioOutputMode mode) noexcept;
AudioOutputMode audio_output_mode() noexcept;

enum class AudioActivity { Stopped, Playing, Paused };

// Playback state of one playing stream, shared with the mixing thread under the output's lock.
struct AudioVoice {
    const DecodedAudio* piece = nullptr;
    AudioActivity activity = AudioActivity::Stopped;
    float volume = 1.0f;
    double mixed_frame = 0.0;   // next source frame the device will mix
    double anchor_frame = 0.0;  // the heard position at anchor_ns
    int64_t anchor_ns = 0;
};

class AudioOutput {
public:
    static std::unique_ptr<AudioOutput> open(uint32_t rate);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool is_silent() const noexcept { return device_ == 0; }
    // Why the system's audio device did not open; empty when it opened or was not asked for.
    const std::string& device_failure() const noexcept { return device_failure_; }
    uint32_t rate() const noexcept { return rate_; }
    // Time from mixing a sample to hearing it: the device buffer's length; 0 for the silent sink.
    uint32_t latency_ms() const noexcept { return latency_ms_; }

    // Used by playing streams. Every voice call takes the output's lock.
    void attach(AudioVoice& voice);
    void detach(AudioVoice& voice);
    // The heard position in source frames; ends a silent voice that has run past its piece.
    double position(AudioVoice& voice);
    void play(AudioVoice& voice);
    void pause(AudioVoice& voice);
    void seek(AudioVoice& voice, double frame);
    AudioActivity activity(AudioVoice& voice);
    void set_volume(AudioVoice& voice, float volume);

private:
    explicit AudioOutput(uint32_t rate);
    bool open_device();
    static void sdl_callback(void* user, uint8_t* stream, int length);
    void mix(float* out, size_t samples);
    // Brings the voice's heard position to now and makes it the new anchor. Needs the lock.
    void settle(AudioVoice& voice, int64_t now_ns);
    double heard_position(AudioVoice& voice, int64_t now_ns);

    std::mutex mutex_;
    std::vector<AudioVoice*> voices_;
    uint32_t device_ = 0;  // SDL audio device; 0 for the silent sink
    bool sdl_audio_started_ = false;
    uint32_t rate_ = 0;
    uint32_t latency_ms_ = 0;
    std::string device_failure_;
};

}  // namespace platform
