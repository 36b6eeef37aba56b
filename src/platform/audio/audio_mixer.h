// Mixing one decoded piece into the output buffer: linear resampling from the piece's rate to the
// output's, the piece's first two channels onto the left and right outputs (mono on both), scaled
// by the volume and added to what the buffer holds.
#pragma once

#include <span>

#include "platform/audio/decoded_audio.h"

namespace platform {

// Mixes from the source frame `frame` (fractional), stepping `step` source frames per output
// frame, into the interleaved stereo `out`, and moves `frame` on. Returns false once the piece has
// ended (`frame` is then its frame count); output frames after the end are left as they were.
bool mix_piece(const DecodedAudio& piece, double& frame, double step, float volume, std::span<float> out) noexcept;

}  // namespace platform
