// The pure steps of capturing a frame into the AVI writer: which slice of the decoded music goes
// with a frame, the check sum the capture log shows for it, and turning the rows that glReadPixels
// delivers into the rows the writer stores.
//
// Capture reads the back buffer with GL_PACK_ALIGNMENT 1 (rows of width x 3 bytes, bottom row first)
// into a buffer of AVIWriter::frame_bytes() and pads the rows in place:
//
//   glPixelStorei(GL_PACK_ALIGNMENT, 1);
//   glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, frame.data());
//   pad_rows_for_avi(frame, width, height);
//   writer.write_frame(frame);
#pragma once

#include <cstdint>
#include <span>

// A run of 16-bit values of the interleaved music samples; both are whole sample frames.
struct AudioSlice {
    uint32_t start = 0;
    uint32_t count = 0;

    bool operator==(const AudioSlice&) const = default;
};

// 16-bit values of all channels per captured frame, rounded down (2 x 44100 / 30 = 2940): the
// length of every slice when the rate is a multiple of the frame rate.
uint32_t capture_samples_per_frame(uint32_t channels, uint32_t samplesPerSecond, uint32_t framesPerSecond) noexcept;

// The music that belongs to captured frame `frame` at framesPerSecond: the sample frames from
// frame / fps seconds up to (frame + 1) / fps seconds, so no sample is lost or repeated even when the
// rate is not a multiple of the frame rate. The last slice ends with the music (totalValues values)
// and a frame past it gets an empty slice.
AudioSlice capture_audio_slice(int32_t frame, uint32_t channels, uint32_t samplesPerSecond, uint32_t framesPerSecond,
                               uint32_t totalValues) noexcept;

// The music time of captured frame `frame`: frame / framesPerSecond seconds, never negative.
double capture_position_seconds(int32_t frame, int32_t framesPerSecond) noexcept;

// Whether a capture of music has reached its end after moving the music to the next frame's time:
// the decoded music has no samples left for the next frame, or the music position did not move
// (the end of the music). Without music (the millisecond clock, which moves for ever) a capture
// never ends by itself: it runs until the user ends the program with Escape.
bool capture_reached_end(bool hasMusic, bool samplesLeft, int32_t positionBefore, int32_t positionAfter) noexcept;

// The values' sum wrapped to 16 bits, as the capture log shows it (0 to 65535).
uint16_t audio_sum16(std::span<const int16_t> values) noexcept;

// Spreads height rows of width x 3 bytes, packed at the start of `frame`, to rows padded to a
// multiple of 4 bytes with zeros. False (and nothing moved) when the frame is smaller than
// AVIWriter::frame_bytes(width, height) or the size cannot be stored.
bool pad_rows_for_avi(std::span<uint8_t> frame, int32_t width, int32_t height) noexcept;
