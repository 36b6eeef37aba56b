/*
 * Computes the sizes of 24-bit DIB frames and converts the video and audio format records to and
 * from their stored bytes. The factories fill in the derived fields, bytes() places each field at
 * a fixed offset through the store helpers, and from_bytes() reads the same offsets back. Both
 * directions must change together, or a record no longer survives the round trip. from_bytes()
 * checks nothing; for audio, is_consistent_pcm() is a separate test.
 */
#include "platform/avi/avi_formats.h"

#include <limits>

#include "platform/avi/le_bytes.h"

namespace platform::avi {

uint32_t dib_row_stride(int32_t width) noexcept {
    if (width <= 0) {
        return 0;
    }
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: width 5 gives 15, then
    // 18, then 16. The 64-bit arithmetic keeps a large width from wrapping before the range check.
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    return stride <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(stride) : 0;
}

uint32_t dib_image_size(int32_t width, int32_t height) noexcept {
    if (height <= 0) {
        return 0;
    }
    // A width that dib_row_stride() turns down gives a stride of 0, so the product is 0 too and
    // needs no test of its own.
    const uint64_t size = static_cast<uint64_t>(dib_row_stride(width)) * static_cast<uint64_t>(height);
    return size <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(size) : 0;
}

BitmapInfoHeader BitmapInfoHeader::bottom_up_24bit(int32_t width, int32_t height) noexcept {
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    // Width and height stay as given even when this is 0, the result for a size that cannot be
    // stored.
    header.sizeImage = dib_image_size(width, height);
    return header;
}

std::array<uint8_t, BitmapInfoHeader::kSize> BitmapInfoHeader::bytes() const noexcept {
    std::array<uint8_t, kSize> out{};
    store_u32(&out[0], kSize);
    store_u32(&out[4], static_cast<uint32_t>(width));
    store_u32(&out[8], static_cast<uint32_t>(height));
    store_u16(&out[12], planes);
    store_u16(&out[14], bitCount);
    store_u32(&out[16], compression);
    store_u32(&out[20], sizeImage);
    store_u32(&out[24], static_cast<uint32_t>(xPelsPerMeter));
    store_u32(&out[28], static_cast<uint32_t>(yPelsPerMeter));
    store_u32(&out[32], clrUsed);
    store_u32(&out[36], clrImportant);
    return out;
}

// The size field at offset 0 is not read, since bytes() writes kSize there whatever the record
// holds.
BitmapInfoHeader BitmapInfoHeader::from_bytes(const std::array<uint8_t, kSize>& bytes) noexcept {
    BitmapInfoHeader header;
    header.width = static_cast<int32_t>(load_u32(&bytes[4]));
    header.height = static_cast<int32_t>(load_u32(&bytes[8]));
    header.planes = load_u16(&bytes[12]);
    header.bitCount = load_u16(&bytes[14]);
    header.compression = load_u32(&bytes[16]);
    header.sizeImage = load_u32(&bytes[20]);
    header.xPelsPerMeter = static_cast<int32_t>(load_u32(&bytes[24]));
    header.yPelsPerMeter = static_cast<int32_t>(load_u32(&bytes[28]));
    header.clrUsed = load_u32(&bytes[32]);
    header.clrImportant = load_u32(&bytes[36]);
    return header;
}

WaveFormat WaveFormat::pcm16(uint16_t channels, uint32_t samplesPerSecond) noexcept {
    WaveFormat format;
    format.formatTag = kPcm;
    format.channels = channels;
    format.samplesPerSecond = samplesPerSecond;
    format.bitsPerSample = 16;
    // Two bytes per channel: stereo gives 4, and at 22050 samples per second the byte rate below
    // becomes 88200.
    format.blockAlign = static_cast<uint16_t>(channels * 2u);
    format.avgBytesPerSecond = samplesPerSecond * format.blockAlign;
    return format;
}

bool WaveFormat::is_consistent_pcm() const noexcept {
    if (formatTag != kPcm || channels == 0 || samplesPerSecond == 0 || bitsPerSample == 0 ||
        bitsPerSample % 8 != 0) {
        return false;
    }
    // The products are 64-bit so that a byte rate too large for its field compares unequal instead
    // of wrapping into a match.
    const uint64_t align = static_cast<uint64_t>(channels) * (bitsPerSample / 8u);
    return blockAlign == align && avgBytesPerSecond == static_cast<uint64_t>(samplesPerSecond) * align;
}

// Stored field by field because alignment would normally pad the struct to 20 bytes, past kSize.
std::array<uint8_t, WaveFormat::kSize> WaveFormat::bytes() const noexcept {
    std::array<uint8_t, kSize> out{};
    store_u16(&out[0], formatTag);
    store_u16(&out[2], channels);
    store_u32(&out[4], samplesPerSecond);
    store_u32(&out[8], avgBytesPerSecond);
    store_u16(&out[12], blockAlign);
    store_u16(&out[14], bitsPerSample);
    store_u16(&out[16], extraSize);
    return out;
}

WaveFormat WaveFormat::from_bytes(const std::array<uint8_t, kSize>& bytes) noexcept {
    WaveFormat format;
    format.formatTag = load_u16(&bytes[0]);
    format.channels = load_u16(&bytes[2]);
    format.samplesPerSecond = load_u32(&bytes[4]);
    format.avgBytesPerSecond = load_u32(&bytes[8]);
    format.blockAlign = load_u16(&bytes[12]);
    format.bitsPerSample = load_u16(&bytes[14]);
    format.extraSize = load_u16(&bytes[16]);
    return format;
}

}  // namespace platform::avi
