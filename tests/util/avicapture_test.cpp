/*
 * Checks the arithmetic that keeps captured video and music in step, and the padding of frames for
 * AVI files. For each video frame the capture asks which stretch of the music belongs to it, and
 * an empty slice means that the music is over. One test runs this loop with a real AVIWriter,
 * split over several files, and decodes them to compare the sound with the original. Audio counts
 * are in single 16-bit values, so a stereo sample frame counts as two, except where the writer is
 * given sample frames.
 */
#include "util/avicapture.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/avi_probe.h"
#include "support/temp_dir.h"
#include "util/aviwriter.h"

namespace {

TEST(CaptureAudio, SamplesPerFrameRoundDown) {
    EXPECT_EQ(capture_samples_per_frame(2, 44100, 30), 2940u);
    EXPECT_EQ(capture_samples_per_frame(2, 48000, 30), 3200u);
    // 2 * 32000 / 30 is 2133.33, so the fraction is dropped; a frame rate of 0 gives 0 instead of
    // a division by zero.
    EXPECT_EQ(capture_samples_per_frame(2, 32000, 30), 2133u);
    EXPECT_EQ(capture_samples_per_frame(2, 44100, 0), 0u);
}

TEST(CaptureAudio, SlicesFollowTheFramesAndEndWithTheMusic) {
    struct Case {
        int32_t frame;
        uint32_t total;
        AudioSlice slice;
    };
    // 44100 Hz stereo: 2940 values per frame; the music has 10 full frames and 1000 values more.
    const uint32_t total = 10 * 2940 + 1000;
    // The total is 30400. Frame 10 starts at 29400 and gets the last 1000 values, and frame 11
    // gets nothing. If the music ends exactly on a frame boundary, the last full frame is followed
    // directly by an empty slice. A negative frame number also gives an empty slice.
    for (const Case& c : {Case{0, total, {0, 2940}}, Case{3, total, {8820, 2940}}, Case{9, total, {26460, 2940}},
                          Case{10, total, {29400, 1000}}, Case{11, total, {}}, Case{500, total, {}},
                          Case{9, 10 * 2940, {26460, 2940}}, Case{10, 10 * 2940, {}}, Case{0, 0, {}},
                          Case{-1, total, {}}}) {
        EXPECT_EQ(capture_audio_slice(c.frame, 2, 44100, 30, c.total), c.slice) << c.frame << " of " << c.total;
    }
    // An odd value count ends with the last whole sample frame.
    EXPECT_EQ(capture_audio_slice(0, 2, 44100, 30, 7), (AudioSlice{0, 6}));
    // No channels or no frame rate: nothing.
    EXPECT_EQ(capture_audio_slice(0, 0, 44100, 30, 100), AudioSlice{});
    EXPECT_EQ(capture_audio_slice(0, 2, 44100, 0, 100), AudioSlice{});
}

TEST(CaptureAudio, SlicesCoverTheMusicOnceWhateverTheRate) {
    // At 32000 Hz a frame is 2133.33 values long. A constant 2133 would split a stereo pair and
    // fall behind, so slice lengths have to vary there.
    for (const uint32_t rate : {44100u, 32000u, 22050u, 11025u}) {
        const uint32_t total = rate * 2 * 3 + 10;  // three seconds and five sample frames, stereo
        uint32_t next = 0;
        // Three seconds at 30 frames a second need just over 90 frames, so 200 leaves enough room
        // to reach the empty slice.
        for (int32_t frame = 0; frame < 200; ++frame) {
            const AudioSlice slice = capture_audio_slice(frame, 2, rate, 30, total);
            if (slice.count == 0) {
                break;
            }
            // Each slice must start where the previous one ended, so nothing is skipped or
            // repeated.
            EXPECT_EQ(slice.start, next) << rate << " Hz, frame " << frame;
            EXPECT_EQ(slice.start % 2, 0u);
            EXPECT_EQ(slice.count % 2, 0u);
            next = slice.start + slice.count;
        }
        EXPECT_EQ(next, total) << rate << " Hz";
    }
}

TEST(CaptureAudio, SumWrapsInSixteenBits) {
    EXPECT_EQ(audio_sum16({}), 0);
    const std::vector<int16_t> signs = {32767, 1, -1};
    // The running sum passes 32768 before the -1 brings it back. A total of -1 reads as 65535, as
    // the result is unsigned.
    EXPECT_EQ(audio_sum16(signs), 32767);
    const std::vector<int16_t> negative = {-1};
    EXPECT_EQ(audio_sum16(negative), 65535);
    const std::vector<int16_t> many(2940, 1000);  // 2 940 000 mod 65536
    EXPECT_EQ(audio_sum16(many), 2940000 % 65536);
}

TEST(CaptureTiming, FramesAreAThirtiethOfASecondApart) {
    EXPECT_DOUBLE_EQ(capture_position_seconds(0, 30), 0.0);
    EXPECT_DOUBLE_EQ(capture_position_seconds(30, 30), 1.0);
    EXPECT_DOUBLE_EQ(capture_position_seconds(5400, 30), 180.0);
    EXPECT_NEAR(capture_position_seconds(1, 30), 1.0 / 30.0, 1e-8);
    // Negative frames and a zero rate both give position 0.
    EXPECT_DOUBLE_EQ(capture_position_seconds(-3, 30), 0.0);
    EXPECT_DOUBLE_EQ(capture_position_seconds(10, 0), 0.0);
}

TEST(CaptureTiming, EndsWithTheMusicsSamplesOrPositionButNeverWithoutMusic) {
    // With music, the end comes when no samples are left or when the position reaches the length,
    // whichever is first. Without music, neither ends the capture, even with the position equal to
    // the length.
    EXPECT_FALSE(capture_reached_end(true, true, 1000, 6880));
    EXPECT_TRUE(capture_reached_end(true, false, 1000, 6880));
    EXPECT_TRUE(capture_reached_end(true, true, 6880, 6880));
    // The millisecond clock of a production without music: the capture runs until Escape.
    EXPECT_FALSE(capture_reached_end(false, true, 0, 33));
    EXPECT_FALSE(capture_reached_end(false, true, 33, 33));
}

// The capture loop without a renderer: every frame with its slice, until the slices run out. The
// files hold the music exactly, at a rate whose frames are not a whole number of sample frames.
TEST(CaptureLoop, FilesHoldTheWholeMusicOnceAtAnyRate) {
    constexpr uint32_t kRate = 32000;
    constexpr uint32_t kSampleFrames = 48007;  // 1.5 s and 7 sample frames
    std::vector<int16_t> music(kSampleFrames * 2);
    for (size_t i = 0; i < music.size(); ++i) {
        // The multiplier is odd, so any 65536 consecutive values are all different. A lost,
        // repeated or shifted slice therefore shows up in the final comparison.
        music[i] = static_cast<int16_t>(static_cast<int32_t>(i * 2654435761u % 65536) - 32768);
    }
    ScopedTempDir dir("avicapture-test");
    AVIWriter writer(64 * 1024);  // a few files
    ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
    writer.set_size(8, 2);
    writer.set_audio_format(platform::avi::WaveFormat::pcm16(2, kRate));
    const std::vector<uint8_t> frame(AVIWriter::frame_bytes(8, 2), 0x40);
    int32_t frames = 0;
    for (;; ++frames) {
        // The slice is fetched before the frame is written, so the empty slice that ends the loop
        // leaves no video frame without sound.
        const AudioSlice slice = capture_audio_slice(frames, 2, kRate, 30, static_cast<uint32_t>(music.size()));
        if (slice.count == 0) {
            break;
        }
        ASSERT_TRUE(writer.write_frame(frame));
        // The slice counts single values, but the writer wants sample frames, hence the division
        // by two channels.
        ASSERT_TRUE(writer.write_audio(std::span(music).subspan(slice.start, slice.count), slice.count / 2));
    }
    const int32_t files = writer.file_index();
    writer.close();
    // ceil(48007 x 30 / 32000) frames.
    EXPECT_EQ(frames, 46);
    // With only one file, the joins between files would not be tested.
    ASSERT_GT(files, 1);

    std::vector<int16_t> audio;
    int32_t videoFrames = 0;
    // File numbers start at 1. The parts are joined in that order, so the comparison also covers
    // sound at the file boundaries.
    for (int32_t file = 1; file <= files; ++file) {
        const std::string name = dir.file(AVIWriter::numbered_file_name("Demo", file));
        videoFrames += std::stoi(avi_probe::probe(name)["0.nb_frames"]);
        const std::vector<int16_t> part = avi_probe::decode_audio(name);
        audio.insert(audio.end(), part.begin(), part.end());
    }
    EXPECT_EQ(videoFrames, frames);
    EXPECT_TRUE(audio == music);
}

TEST(CaptureFrame, PadsPackedRowsInPlace) {
    // The widths cover every padding from 0 to 3 bytes: 1366 pixels take 4098 bytes and 2 of
    // padding, 3 pixels take 9 and 3, and 4 pixels take 12 and none.
    for (const int32_t width : {1366, 1, 2, 3, 4, 5, 8}) {
        const int32_t height = 3;
        const size_t row = static_cast<size_t>(width) * 3;
        const size_t frameBytes = AVIWriter::frame_bytes(width, height);
        const size_t stride = frameBytes / height;
        // The filler is not zero, so padding bytes that were never written would be noticed.
        std::vector<uint8_t> frame(frameBytes, 0xEE);
        for (size_t i = 0; i < row * height; ++i) {
            frame[i] = static_cast<uint8_t>(i % 251);
        }
        ASSERT_TRUE(pad_rows_for_avi(frame, width, height)) << width;
        for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
            for (size_t i = 0; i < stride; ++i) {
                // Padding moves rows to higher addresses within the same buffer. At width 1366,
                // row 1 would then end at byte 8199 while the packed row 2 starts at 8196, so
                // moving the earlier row first would destroy data.
                const uint8_t expected = i < row ? static_cast<uint8_t>((y * row + i) % 251) : 0;
                ASSERT_EQ(frame[y * stride + i], expected) << "width " << width << ", row " << y << ", byte " << i;
            }
        }
    }
}

TEST(CaptureFrame, RefusesAFrameTooSmallForPaddedRows) {
    // Two packed rows take 8196 bytes, but padded ones need 2 * 4100 = 8200. The call must fail
    // before it moves anything, which the comparison with the copy confirms.
    std::vector<uint8_t> frame(1366 * 3 * 2, 7);
    const std::vector<uint8_t> before = frame;
    EXPECT_FALSE(pad_rows_for_avi(frame, 1366, 2));
    EXPECT_EQ(frame, before);
    // A width of zero or a negative height is refused too, although the buffer is not too small.
    EXPECT_FALSE(pad_rows_for_avi(frame, 0, 2));
    EXPECT_FALSE(pad_rows_for_avi(frame, 4, -1));
}

}  // namespace
