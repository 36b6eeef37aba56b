/*
 * Adds a piece to a stereo buffer by walking a fractional source position and blending the two
 * frames around it.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

namespace platform {

bool mix_piece(const DecodedAudio& piece, double& frame, double step, float volume, std::span<float> out) noexcept {
    const uint64_t frames = piece.frame_count();
    const size_t channels = piece.channels;
    const size_t right = channels > 1 ? 1 : 0;
    const size_t out_frames = out.size() / 2;
    for (size_t n = 0; n < out_frames; ++n) {
        // The negated test also ends the piece on a NaN position.
        if (!(frame < static_cast<double>(frames))) {
            frame = static_cast<double>(frames);
            return false;
        }
        const auto index = static_cast<uint64_t>(frame);
        // The last frame has no successor and blends with itself.
        const uint64_t next = index + 1 < frames ? index + 1 : index;
        const auto t = static_cast<float>(frame - static_cast<double>(index));
        const float* a = piece.samples.data() + index * channels;
        const float* b = piece.samples.data() + next * channels;
        // At frame 2.25, t is 0.25: samples 0.4 and 0.8 give 0.5 before the volume.
        out[2 * n] += volume * (a[0] + (b[0] - a[0]) * t);
        out[2 * n + 1] += volume * (a[right] + (b[right] - a[right]) * t);
        frame += step;
    }
    // The last step may have reached the end, which is reported now rather than at the next call.
    if (!(frame < static_cast<double>(frames))) {
        frame = static_cast<double>(frames);
        return false;
    }
    return true;
}

}  // namespace platform
