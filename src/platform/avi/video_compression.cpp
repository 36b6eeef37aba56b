/*
 * Replaces any proposed handler with the uncompressed one, which alone passes can_compress_with(),
 * and never returns empty.
 */
#include "platform/avi/video_compression.h"

namespace platform::avi {

std::optional<VideoCompression> choose_video_compression(const VideoCompression& proposal) {
    return VideoCompression{kUncompressedVideo, proposal.quality};
}

bool can_compress_with(FourCC handler) noexcept { return handler == kUncompressedVideo; }

}  // namespace platform::avi
