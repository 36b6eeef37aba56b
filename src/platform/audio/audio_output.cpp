/*
 * Plays attached voices through an SDL device, or only keeps their time when no device is open.
 * SDL's thread enters through sdl_callback and mix, which advances each playing voice's
 * mixed_frame, while the owner's calls change the same voices under the same mutex. What is heard
 * lags behind what is mixed, so a voice also carries an anchor, a position and its time, from
 * which heard_position extrapolates. Calls that change playback settle the anchor first.
 */
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/stderr_hold.h"
#include "platform/clock/clock.h"

namespace platform {

namespace {

std::atomic<AudioOutputMode> g_output_mode{AudioOutputMode::Device};

constexpr uint16_t kDeviceBufferFrames = 1024;

int64_t now_ns() noexcept {
    // The performance counter counts nanoseconds on this platform.
    return performance_counter() * (1'000'000'000 / performance_frequency());
}

// SDL's reason for the last failure, never empty.
std::string failure_text() {
    const std::string reason = SDL_GetError();
    return reason.empty() ? "no reason given" : reason;
}

double frames_of(const AudioVoice& voice) noexcept {
    return static_cast<double>(voice.piece->frame_count());
}

}  // namespace

uint32_t audio_layer_version() noexcept {
    return kAudioLayerVersion;
}

// Read once, by open: a later change leaves outputs that already exist as they are.
void set_audio_output_mode(AudioOutputMode mode) noexcept {
    g_output_mode = mode;
}

AudioOutputMode audio_output_mode() noexcept {
    return g_output_mode;
}

std::unique_ptr<AudioOutput> AudioOutput::open(uint32_t rate) {
    std::unique_ptr<AudioOutput> output(new AudioOutput(rate));
    if (audio_output_mode() == AudioOutputMode::Device) {
        output->open_device();
    }
    return output;
}

// The fallback for 0 keeps rate_ fit to divide by, in the latency and in the mixing step.
AudioOutput::AudioOutput(uint32_t rate) : rate_(rate == 0 ? 44100 : rate) {}

// On failure device_ stays 0, which is what makes the output silent; open ignores the result and
// returns the output either way.
bool AudioOutput::open_device() {
    // Where no device opens, the audio library prints its own lines about it; the engine's log
    // says the same in one line, so they are shown only when the device opens after all.
    StderrHold libraryLines;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        device_failure_ = failure_text();
        return false;
    }
    sdl_audio_started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate_);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &AudioOutput::sdl_callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, the mixer always sees this.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        device_failure_ = failure_text();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that the destructor does not quit the subsystem a second time.
        sdl_audio_started_ = false;
        return false;
    }
    libraryLines.release();
    device_ = device;
    // A buffer of 1024 frames at 44100 Hz gives 23 ms, rounded down.
    latency_ms_ = static_cast<uint32_t>(uint64_t{obtained.samples} * 1000u / rate_);
    // SDL opens a device paused, so the callback first runs after device_ and the latency are set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

AudioOutput::~AudioOutput() {
    // Closing waits for a running callback to finish, so mix cannot touch the mutex or the voice
    // list once they are destroyed.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (sdl_audio_started_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::sdl_callback(void* user, uint8_t* stream, int length) {
    static_cast<AudioOutput*>(user)->mix(reinterpret_cast<float*>(stream),
                                         static_cast<size_t>(std::max(length, 0)) / sizeof(float));
}

void AudioOutput::mix(float* out, size_t samples) {
    // mix_piece adds to the buffer, so it has to start from silence; with no playing voice it
    // stays silent.
    std::fill(out, out + samples, 0.0f);
    const std::lock_guard lock(mutex_);
    const int64_t now = now_ns();
    const double out_frames = static_cast<double>(samples / 2);
    for (AudioVoice* voice : voices_) {
        if (voice->activity != AudioActivity::Playing) {
            continue;
        }
        const double step = static_cast<double>(voice->piece->rate) / static_cast<double>(rate_);
        // What is heard now is at least the start of the chunk the device took last time.
        const double heard = heard_position(*voice, now);
        // Taken before mix_piece moves mixed_frame. With mixed_frame 4096, 1024 output frames and
        // step 1, the anchor is at least 3072.
        voice->anchor_frame = std::max(heard, voice->mixed_frame - out_frames * step);
        voice->anchor_ns = now;
        if (!mix_piece(*voice->piece, voice->mixed_frame, step, voice->volume, std::span<float>(out, samples))) {
            voice->activity = AudioActivity::Stopped;
            voice->anchor_frame = frames_of(*voice);
        }
    }
}

// Runs on from the anchor at the piece's rate: anchor 1000 at 44100 Hz is 23050 after half a
// second. With a device the result stops at mixed_frame, since nothing unmixed can be heard. The
// silent sink has no mixer to notice the end, so this call itself stops the voice there. Needs the
// lock.
double AudioOutput::heard_position(AudioVoice& voice, int64_t now) {
    if (voice.activity != AudioActivity::Playing) {
        return voice.anchor_frame;
    }
    const double elapsed = static_cast<double>(std::max<int64_t>(now - voice.anchor_ns, 0)) * 1e-9;
    const double running = voice.anchor_frame + elapsed * static_cast<double>(voice.piece->rate);
    if (!is_silent()) {
        return std::min(running, voice.mixed_frame);
    }
    if (running >= frames_of(voice)) {
        voice.activity = AudioActivity::Stopped;
        voice.anchor_frame = voice.mixed_frame = frames_of(voice);
        return voice.anchor_frame;
    }
    return running;
}

void AudioOutput::settle(AudioVoice& voice, int64_t now) {
    voice.anchor_frame = heard_position(voice, now);
    // Set after the position is computed, which still needs the old time.
    voice.anchor_ns = now;
}

void AudioOutput::attach(AudioVoice& voice) {
    const std::lock_guard lock(mutex_);
    voices_.push_back(&voice);
}

// mix holds the lock for its whole walk, so once this returns the mixing thread no longer uses the
// voice.
void AudioOutput::detach(AudioVoice& voice) {
    const std::lock_guard lock(mutex_);
    std::erase(voices_, &voice);
}

double AudioOutput::position(AudioVoice& voice) {
    const std::lock_guard lock(mutex_);
    return heard_position(voice, now_ns());
}

void AudioOutput::play(AudioVoice& voice) {
    const std::lock_guard lock(mutex_);
    const int64_t now = now_ns();
    // May stop a silent voice that has run out. A voice at its end would start there and stop
    // again, so replaying it takes a seek first.
    settle(voice, now);
    if (voice.activity == AudioActivity::Playing) {
        return;
    }
    // Mixing goes on from what was heard; the little that was mixed ahead is mixed again.
    voice.mixed_frame = voice.anchor_frame;
    voice.activity = AudioActivity::Playing;
}

void AudioOutput::pause(AudioVoice& voice) {
    const std::lock_guard lock(mutex_);
    // Settled while still Playing, because heard_position does not advance a voice in another
    // state.
    settle(voice, now_ns());
    if (voice.activity == AudioActivity::Playing) {
        voice.activity = AudioActivity::Paused;
    }
}

void AudioOutput::seek(AudioVoice& voice, double frame) {
    const std::lock_guard lock(mutex_);
    const int64_t now = now_ns();
    // Lets a silent voice that has already run out become Stopped before its position is replaced;
    // the seek itself does not change the activity.
    settle(voice, now);
    voice.anchor_frame = voice.mixed_frame = std::clamp(frame, 0.0, frames_of(voice));
    voice.anchor_ns = now;
}

AudioActivity AudioOutput::activity(AudioVoice& voice) {
    const std::lock_guard lock(mutex_);
    // Called for its side effect: it stops a silent voice that has passed its end.
    heard_position(voice, now_ns());
    return voice.activity;
}

void AudioOutput::set_volume(AudioVoice& voice, float volume) {
    const std::lock_guard lock(mutex_);
    voice.volume = volume;
}

}  // namespace platform
