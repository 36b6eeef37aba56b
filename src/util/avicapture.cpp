#include "util/avicapture.h"

#include <algorithm>
#include <cstring>

#include "util/aviwriter.h"

uint32_t capture_samples_per_frame(uint32_t channels, uint32_t samplesPerSecond, uint32_t framesPerSecond) noexcept {
    if (framesPerSecond == 0) {
        return 0;
    }
    return static_cast<uint32_t>(uint64_t{channels} * samplesPerSecond / framesPerSecond);
}

AudioSlice capture_audio_slice(int32_t frame, uint32_t channels, uint32_t samplesPerSecond, uint32_t framesPerSecond,
                               uint32_t totalValues) noexcept {
    if (frame < 0 || channels == 0 || framesPerSecond == 0) {
        return {};
    }
    // Sample frames; a 31-bit frame number times a 32-bit rate fits in 64 bits.
    const uint64_t first = static_cast<uint64_t>(frame) * samplesPerSecond / framesPerSecond;
    const uint64_t endSample = (static_cast<uint64_t>(frame) + 1) * samplesPerSecond / framesPerSecond;
    const uint64_t totalSamples = totalValues / channels;
    if (first >= totalSamples) {
        return {};
    }
    const uint64_t end = std::min(endSample, totalSamples);
    return {static_cast<uint32_t>(first * channels), static_cast<uint32_t>((end - first) * channels)};
}

double capture_position_seconds(int32_t frame, int32_t framesPerSecond) noexcept {
    if (framesPerSecond <= 0) {
        return 0.0;
    }
    // Divided in single precision, as the music clock has always been positioned.
    return std::max(static_cast<double>(static_cast<float>(frame) / static_cast<float>(framesPerSecond)), 0.0);
}

bool capture_reached_end(bool hasMusic, bool samplesLeft, int32_t positionBefore, int32_t positionAfter) noexcept {
    return hasMusic && (!samplesLeft || positionBefore == positionAfter);
}

uint16_t audio_sum16(std::span<const int16_t> values) noexcept {
    uint16_t sum = 0;
    for (const int16_t value : values) {
        sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(value));
    }
    return sum;
}

bool pad_rows_for_avi(std::span<uint8_t> frame, int32_t width, int32_t height) noexcept {
    const size_t frameBytes = AVIWriter::frame_bytes(width, height);
    if (frameBytes == 0 || frame.size() < frameBytes) {
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t stride = frameBytes / static_cast<size_t>(height);
    if (stride == row) {
        return true;
    }
    // From the last row back, each row moves to a place at or after its own, never over a row
    // still to be moved.
    for (size_t y = static_cast<size_t>(height); y-- > 0;) {
        uint8_t* const to = frame.data() + y * stride;
        std::memmove(to, frame.data() + y * row, row);
        std::memset(to + row, 0, stride - row);
    }
    return true;
}
