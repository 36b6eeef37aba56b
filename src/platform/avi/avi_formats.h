// The stream formats of a capture file: four-character codes, the bottom-up 24-bit DIB frame format
// and the 16-bit PCM audio format, each with its exact little-endian byte form as stored in the file.
//
// A DIB row is padded to a multiple of 4 bytes; dib_row_stride() and dib_image_size() say how large
// a frame is. Both return 0 for sizes that cannot be stored (not positive, or too large for the
// 32-bit size fields of the file).
#pragma once

#include <array>
#include <cstdint>

namespace platform::avi {

using FourCC = uint32_t;

// The code of four characters as they appear in the file: make_fourcc("vids").
constexpr FourCC make_fourcc(const char (&code)[5]) noexcept {
    return static_cast<FourCC>(static_cast<uint8_t>(code[0])) |
           static_cast<FourCC>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<FourCC>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<FourCC>(static_cast<uint8_t>(code[3])) << 24;
}

inline constexpr FourCC kVideoStream = make_fourcc("vids");
inline constexpr FourCC kAudioStream = make_fourcc("auds");
// The handler of uncompressed device-independent bitmaps.
inline constexpr FourCC kUncompressedVideo = make_fourcc("DIB ");

// Bytes of one row of a 24-bit DIB of this width, padded to a multiple of 4.
uint32_t dib_row_stride(int32_t width) noexcept;
// Bytes of a whole 24-bit DIB frame, rows padded.
uint32_t dib_image_size(int32_t width, int32_t height) noexcept;

// The 40-byte bitmap header of a video stream's format.
struct BitmapInfoHeader {
    static constexpr uint32_t kSize = 40;
    static constexpr uint32_t kRgb = 0;  // uncompressed

    int32_t width = 0;
    int32_t height = 0;  // positive: rows stored bottom-up
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = kRgb;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;

    // The header of an uncompressed bottom-up 24-bit frame of this size.
    static BitmapInfoHeader bottom_up_24bit(int32_t width, int32_t height) noexcept;

    std::array<uint8_t, kSize> bytes() const noexcept;
    static BitmapInfoHeader from_bytes(const std::array<uint8_t, kSize>& bytes) noexcept;
};

// The 18-byte audio format record of an audio stream (the layout the engine's music format uses).
struct WaveFormat {
    static constexpr uint32_t kSize = 18;
    static constexpr uint16_t kPcm = 1;

    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t avgBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    // Signed 16-bit interleaved PCM with this channel count and rate.
    static WaveFormat pcm16(uint16_t channels, uint32_t samplesPerSecond) noexcept;

    // PCM whose block align and byte rate agree with its channels, bits and rate.
    bool is_consistent_pcm() const noexcept;

    std::array<uint8_t, kSize> bytes() const noexcept;
    static WaveFormat from_bytes(const std::array<uint8_t, kSize>& bytes) noexcept;

    bool operator==(const WaveFormat&) const = default;
};

}  // namespace platform::avi
