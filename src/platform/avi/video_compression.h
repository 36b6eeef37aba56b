// Choosing how captured video is compressed.
//
// The platform offers one video format for capture files: uncompressed 24-bit DIB frames. Asking
// the user therefore needs no dialog: the choice is always the uncompressed handler, accepted, with
// the proposed quality kept.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/avi/avi_formats.h"

namespace platform::avi {

struct VideoCompression {
    FourCC handler = kUncompressedVideo;
    int32_t quality = 0;
};

// The compression the user settles on, starting from the proposal; empty when the user cancels.
std::optional<VideoCompression> choose_video_compression(const VideoCompression& proposal);

// Whether frames can be written with this handler.
bool can_compress_with(FourCC handler) noexcept;

}  // namespace platform::avi
