/*
 * Captures short clips with AVIWriter into a temporary directory, reads them back with the probe
 * and decode helpers, and compares every pixel and sample with what went in. Pixels and music are
 * pure functions of their position, so the expected output is computed again instead of stored. A
 * capture runs create, set_size, set_audio_format, then a frame followed by its audio, then close.
 * Later tests split a capture over numbered files, cut a file that is still being written, and let
 * writes fail at a file size limit.
 */
#include "util/aviwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/avi_probe.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using platform::avi::WaveFormat;
using avi_probe::decode_audio;
using avi_probe::decode_video;
using avi_probe::probe;

// The sum wraps at 256: x 1, y 2, frame 3, channel 1 gives 7 + 26 + 87 + 85 = 205. The factors for
// x, y and frame are odd, so two frames less than 256 apart differ in every byte, and a lost,
// repeated or swapped frame shows up in a comparison. The step of 85 keeps the three channels
// apart, so swapped colours show as well.
uint8_t pixel_byte(int32_t x, int32_t y, int32_t frame, int32_t channel) {
    return static_cast<uint8_t>(x * 7 + y * 13 + frame * 29 + channel * 85);
}

// A frame as the writer takes it: bottom row first, rows padded to 4 bytes with zeros.
std::vector<uint8_t> make_frame(int32_t width, int32_t height, int32_t frame) {
    // The zero fill supplies the padding, since the loops below write only the pixel bytes.
    std::vector<uint8_t> bytes(AVIWriter::frame_bytes(width, height), 0);
    // Derived from the total size, so the padding is included: 64 pixels give 192 bytes a row,
    // 1366 pixels give 4100 where the pixels alone take 4098.
    const size_t stride = bytes.size() / static_cast<size_t>(height);
    for (int32_t row = 0; row < height; ++row) {
        const int32_t y = height - 1 - row;  // image row, from the top
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                bytes[static_cast<size_t>(row) * stride + static_cast<size_t>(x * 3 + c)] = pixel_byte(x, y, frame, c);
            }
        }
    }
    return bytes;
}

// The same frames as a decoder gives them back: top row first, rows of width x 3 bytes.
std::vector<uint8_t> expected_video(int32_t width, int32_t height, int32_t firstFrame, int32_t frames) {
    // The loops must run frame, row, column, channel, because the bytes are appended in the order
    // a decoder delivers them. firstFrame lets a split file be checked against its own part of the
    // capture.
    std::vector<uint8_t> bytes;
    for (int32_t frame = firstFrame; frame < firstFrame + frames; ++frame) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                for (int32_t c = 0; c < 3; ++c) {
                    bytes.push_back(pixel_byte(x, y, frame, c));
                }
            }
        }
    }
    return bytes;
}

// 44100 / 30 is exactly 1470, so every video frame gets the same amount of audio and nothing
// drifts. A sample frame holds one value per channel, which is why the stereo counts below are
// multiplied by 2.
constexpr uint32_t kRate = 44100;
constexpr int32_t kSampleFramesPerVideoFrame = 1470;  // 1/30 s

// Returns a sequence that covers the whole 16-bit range: value 0 is -32768, value 1 is -24849.
// Because 7919 is odd, 65536 values in a row are all different, so audio that is shifted, dropped
// or repeated does not match.
std::vector<int16_t> make_music(size_t values) {
    std::vector<int16_t> music(values);
    for (size_t i = 0; i < values; ++i) {
        music[i] = static_cast<int16_t>(static_cast<int32_t>(i * 7919 % 65536) - 32768);
    }
    return music;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and
// music. The music lasts for 40 video frames; a test that needs more has to replace it first.
class AVIWriterTest : public ::testing::Test {
protected:
    // Writes `frames` frames, each followed by its 1/30 s of stereo music when withAudio is set.
    void capture(AVIWriter& writer, int32_t width, int32_t height, int32_t frames, bool withAudio) {
        // A failed ASSERT in here leaves only capture, not the test that called it, which then
        // goes on to its own checks. The name given is Demo.avi, but the first file on disk is
        // Demo.01.avi.
        ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
        writer.set_size(width, height);
        writer.set_audio_format(WaveFormat::pcm16(2, kRate));
        const std::span<const int16_t> all(music);
        for (int32_t frame = 0; frame < frames; ++frame) {
            ASSERT_TRUE(writer.write_frame(make_frame(width, height, frame))) << frame;
            if (withAudio) {
                // An index into interleaved values, not sample frames: frame 2 starts at 2 * 1470
                // * 2 = 5880. The span runs on to the end of the music, and the count passed to
                // write_audio decides how much is taken. With audio, frames must not exceed 40 or
                // the start falls outside the music.
                const size_t start = static_cast<size_t>(frame) * kSampleFramesPerVideoFrame * 2;
                ASSERT_TRUE(writer.write_audio(all.subspan(start), kSampleFramesPerVideoFrame)) << frame;
            }
        }
        writer.close();
    }

    ScopedTempDir dir{"aviwriter-test"};
    std::vector<int16_t> music = make_music(static_cast<size_t>(kSampleFramesPerVideoFrame) * 2 * 40);
};

TEST_F(AVIWriterTest, CapturesFramesAndAudioThatFfprobeReadsBack) {
    AVIWriter writer;
    capture(writer, 64, 36, 12, true);
    const std::string file = dir.file("Demo.01.avi");
    auto fields = probe(file);
    EXPECT_EQ(fields["0.codec_type"], "video");
    EXPECT_EQ(fields["0.codec_name"], "rawvideo");
    EXPECT_EQ(fields["0.pix_fmt"], "bgr24");
    EXPECT_EQ(fields["0.width"], "64");
    EXPECT_EQ(fields["0.height"], "36");
    EXPECT_EQ(fields["0.r_frame_rate"], "30/1");
    // nb_frames is the count stated in the header, nb_read_packets the count found by reading the
    // stream. Checking both catches a header that disagrees with its data.
    EXPECT_EQ(fields["0.nb_frames"], "12");
    EXPECT_EQ(fields["0.nb_read_packets"], "12");
    EXPECT_EQ(fields["1.codec_type"], "audio");
    EXPECT_EQ(fields["1.codec_name"], "pcm_s16le");
    EXPECT_EQ(fields["1.sample_rate"], "44100");
    EXPECT_EQ(fields["1.channels"], "2");
    EXPECT_EQ(fields["1.bits_per_sample"], "16");

    EXPECT_EQ(decode_video(file), expected_video(64, 36, 0, 12));
    const std::vector<int16_t> audio = decode_audio(file);
    // The size has to be asserted first: std::equal takes its length from the decoded audio alone
    // and would read past the end of the music if too much came back.
    ASSERT_EQ(audio.size(), 12u * kSampleFramesPerVideoFrame * 2);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), music.begin()));
}

TEST_F(AVIWriterTest, StoresAnOddWidthWithPaddedRows) {
    AVIWriter writer;
    // 1366 * 3 = 4098 is not a multiple of 4, so each stored row ends in two padding bytes. If the
    // reader and the writer disagreed about them, the picture would slant from the second row on.
    capture(writer, 1366, 768, 2, false);
    const std::string file = dir.file("Demo.01.avi");
    auto fields = probe(file);
    EXPECT_EQ(fields["0.width"], "1366");
    EXPECT_EQ(fields["0.height"], "768");
    EXPECT_EQ(fields["0.nb_frames"], "2");
    // capture sets an audio format even here, so the missing second stream shows that a format
    // alone does not create one.
    EXPECT_EQ(fields.count("1.codec_type"), 0u);
    EXPECT_TRUE(decode_video(file) == expected_video(1366, 768, 0, 2));
}

TEST_F(AVIWriterTest, SplitsIntoNumberedFilesThatEachPlay) {
    // Frame and audio of one frame are 6920 + 5888 bytes: the limit is passed after three frames.
    AVIWriter writer(30000);
    capture(writer, 64, 36, 10, true);
    // The third frame's video already passes the limit (2 * 12808 + 6920 = 32536), yet its audio
    // still lands in the same file. A split happens only between frames, never between a frame and
    // its audio.
    const std::vector<int32_t> framesPerFile = {3, 3, 3, 1};
    std::vector<int16_t> audio;
    int32_t firstFrame = 0;
    for (size_t i = 0; i < framesPerFile.size(); ++i) {
        // File numbers start at 1, the loop index at 0.
        const std::string file = dir.file(AVIWriter::numbered_file_name("Demo", static_cast<int32_t>(i + 1)));
        auto fields = probe(file);
        EXPECT_EQ(fields["0.nb_frames"], std::to_string(framesPerFile[i])) << file;
        EXPECT_EQ(fields["0.r_frame_rate"], "30/1") << file;
        EXPECT_EQ(fields["0.width"], "64") << file;
        EXPECT_EQ(fields["1.codec_name"], "pcm_s16le") << file;
        // Pixels depend on the frame number of the whole capture, so the files must continue each
        // other: they start at frames 0, 3, 6 and 9.
        EXPECT_EQ(decode_video(file), expected_video(64, 36, firstFrame, framesPerFile[i])) << file;
        const std::vector<int16_t> part = decode_audio(file);
        EXPECT_EQ(part.size(), static_cast<size_t>(framesPerFile[i]) * kSampleFramesPerVideoFrame * 2) << file;
        audio.insert(audio.end(), part.begin(), part.end());
        firstFrame += framesPerFile[i];
    }
    // No empty file may follow the last one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Demo.05.avi")));
    // Each file's audio starts at its own sample 0 and goes on where the previous file stopped.
    ASSERT_EQ(audio.size(), 10u * kSampleFramesPerVideoFrame * 2);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), music.begin()));
}

TEST_F(AVIWriterTest, SplitFilesHaveAudioOnlyWhenTheCaptureHasAudio) {
    // Room for exactly three frames without audio, so seven frames need three files and the last
    // holds a single frame. Reaching the limit is enough to split; it need not be exceeded.
    AVIWriter writer(3 * 6920);
    capture(writer, 64, 36, 7, false);
    for (const char* name : {"Demo.01.avi", "Demo.02.avi", "Demo.03.avi"}) {
        auto fields = probe(dir.file(name));
        EXPECT_EQ(fields["0.codec_type"], "video") << name;
        EXPECT_EQ(fields.count("1.codec_type"), 0u) << name;
    }
    EXPECT_EQ(probe(dir.file("Demo.03.avi"))["0.nb_frames"], "1");
}

TEST_F(AVIWriterTest, CountsFramesAndSamplesPerFileAcrossASplit) {
    // Exactly two frames with their audio. The contents do not matter here, so the same frame and
    // the same stretch of music are written each time.
    AVIWriter writer(2 * (6920 + 5888));
    ASSERT_TRUE(writer.create(dir.file("Demo"), 30.0f));
    writer.set_size(64, 36);
    writer.set_audio_format(WaveFormat::pcm16(2, kRate));
    const std::vector<uint8_t> frame = make_frame(64, 36, 0);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(writer.write_frame(frame));
        ASSERT_TRUE(writer.write_audio(music, kSampleFramesPerVideoFrame));
    }
    // The limit is reached by now, but the counters still describe the first file, because the
    // switch waits for the next frame.
    EXPECT_EQ(writer.frame_index(), 2);
    EXPECT_EQ(writer.sample_index(), 2 * kSampleFramesPerVideoFrame);
    // Two channels of two bytes each.
    EXPECT_EQ(writer.block_align(), 4);
    // This call opens the second file before it stores the frame, so the frame counts as the first
    // of the new file and the sample count starts again at 0. The name passed to create had no
    // extension, and the numbered name still ends in .avi.
    ASSERT_TRUE(writer.write_frame(frame));
    EXPECT_EQ(writer.file_index(), 2);
    EXPECT_EQ(writer.file_name(), dir.file("Demo.02.avi"));
    EXPECT_EQ(writer.frame_index(), 1);
    EXPECT_EQ(writer.sample_index(), 0);
    ASSERT_TRUE(writer.write_audio(music, kSampleFramesPerVideoFrame));
    EXPECT_EQ(writer.sample_index(), kSampleFramesPerVideoFrame);
}

TEST_F(AVIWriterTest, FramesNeedASizeAndAWholeFrame) {
    AVIWriter writer;
    ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
    EXPECT_FALSE(writer.write_frame(make_frame(4, 4, 0)));  // no size yet
    writer.set_size(6, 2);
    std::vector<uint8_t> frame = make_frame(6, 2, 0);
    // Six pixels take 18 bytes, padded to 20, times two rows. The 36 bytes tried next are the same
    // picture without padding, and the writer refuses them.
    EXPECT_EQ(frame.size(), 40u);
    EXPECT_FALSE(writer.write_frame(std::span(frame).first(36)));
    EXPECT_TRUE(writer.write_frame(frame));
    // The first frame fixed the format: a new size is ignored.
    writer.set_size(8, 8);
    EXPECT_EQ(writer.width(), 6);
    EXPECT_TRUE(writer.write_frame(frame));
    writer.close();
    // After close a frame is refused and the file stays as it was, so the probe below still counts
    // two.
    EXPECT_FALSE(writer.write_frame(frame));
    EXPECT_EQ(probe(dir.file("Demo.01.avi"))["0.nb_frames"], "2");
}

TEST_F(AVIWriterTest, AudioNeedsSampleFramesAFormatAndEnoughSamples) {
    AVIWriter writer;
    ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
    writer.set_size(6, 2);
    ASSERT_TRUE(writer.write_frame(make_frame(6, 2, 0)));
    EXPECT_FALSE(writer.write_audio(music, 10));  // no audio format was given
    writer.set_audio_format(WaveFormat::pcm16(2, kRate));
    // The file was closed by the failed audio stream: a new capture.
    ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
    writer.set_size(6, 2);
    writer.set_audio_format(WaveFormat::pcm16(2, kRate));
    ASSERT_TRUE(writer.write_frame(make_frame(6, 2, 0)));
    // Bad arguments are refused without ending the capture, unlike the missing format above: the
    // valid write below still succeeds. Three stereo sample frames need six values, so five are
    // too few.
    EXPECT_FALSE(writer.write_audio(music, 0));
    EXPECT_FALSE(writer.write_audio(std::span(music).first(5), 3));
    EXPECT_EQ(writer.sample_index(), 0);
    EXPECT_TRUE(writer.write_audio(std::span(music).first(6), 3));
    writer.close();
    EXPECT_EQ(decode_audio(dir.file("Demo.01.avi")), std::vector<int16_t>(music.begin(), music.begin() + 6));
}

TEST_F(AVIWriterTest, CloseIsHarmlessTwiceAndTheDestructorFinishesTheFile) {
    {
        // The block ends without a call to close, so the destructor has to complete the file
        // before the probe reads it.
        AVIWriter writer;
        ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
        writer.set_size(6, 2);
        ASSERT_TRUE(writer.write_frame(make_frame(6, 2, 0)));
    }
    EXPECT_EQ(probe(dir.file("Demo.01.avi"))["0.nb_frames"], "1");
    AVIWriter writer;
    // A writer that never opened a file can be closed too.
    writer.close();
    ASSERT_TRUE(writer.create(dir.file("Other.avi"), 30.0f));
    EXPECT_TRUE(writer.is_open());
    writer.close();
    writer.close();
    EXPECT_FALSE(writer.is_open());
}

TEST_F(AVIWriterTest, CreateFailsWhenNoFileCanBeMade) {
    AVIWriter writer;
    // The directory does not exist, and create does not make it.
    EXPECT_FALSE(writer.create(dir.file("missing/Demo.avi"), 30.0f));
    EXPECT_FALSE(writer.is_open());
    // A frame rate of zero is refused before a file is created, so none is left behind.
    EXPECT_FALSE(writer.create(dir.file("Demo.avi"), 0.0f));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Demo.01.avi")));
}

// Gives an empty vector when the file cannot be opened. It is also used on a file the writer still
// has open, and then returns what has reached the file so far.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, std::span<const uint8_t> bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller decodes it. Opening it truncates, so a shorter copy keeps no tail of
    // a longer one.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Video frames of 64 x 36 that a player decodes from the file.
size_t frames_that_play(const std::string& path) { return decode_video(path).size() / (64 * 36 * 3); }

TEST_F(AVIWriterTest, AFileCutOffAtAnyMomentPlaysUpToTheLastSecondBeforeTheCut) {
    // The file as a kill leaves it (every byte written so far) after a number of frames, and as a
    // power loss may leave it (the last chunks cut short or lost).
    struct Cut {
        int32_t frames;
        size_t bytesLost;
    };
    // The frame counts must rise, because a single capture keeps growing through all the cuts. A
    // frame with its audio takes 12808 bytes in the file, so even a loss of 12000 bytes reaches no
    // further back than the last frame.
    const Cut cuts[] = {{2, 0}, {30, 0}, {31, 100}, {44, 7000}, {61, 12000}, {75, 0}};
    // Must come before the span over the music is made, since the assignment can free the old
    // buffer. The fixture's music would run out after 40 frames.
    music = make_music(static_cast<size_t>(kSampleFramesPerVideoFrame) * 2 * 75);
    AVIWriter writer;
    ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
    writer.set_size(64, 36);
    writer.set_audio_format(WaveFormat::pcm16(2, kRate));
    const std::span<const int16_t> all(music);
    int32_t written = 0;
    for (const Cut& cut : cuts) {
        // written carries over from cut to cut, so only the frames added since the last cut are
        // written.
        for (; written < cut.frames; ++written) {
            ASSERT_TRUE(writer.write_frame(make_frame(64, 36, written)));
            ASSERT_TRUE(writer.write_audio(all.subspan(static_cast<size_t>(written) * kSampleFramesPerVideoFrame * 2),
                                           kSampleFramesPerVideoFrame));
        }
        std::vector<uint8_t> bytes = read_bytes(dir.file("Demo.01.avi"));
        bytes.resize(bytes.size() - cut.bytesLost);
        const std::string copy = dir.file("cut.avi");
        write_bytes(copy, bytes);
        // At most a second of video before the cut is lost, and what plays is what was captured.
        const std::vector<uint8_t> video = decode_video(copy);
        const size_t frames = video.size() / (64 * 36 * 3);
        // The last full second that must have survived, and at least one frame: 31 and 44 frames
        // give 30, 61 and 75 give 60. Exactly 30 frames give (30 - 1) / 30 * 30 = 0, raised to 1,
        // because the second need not be secured until the frame after it arrives.
        const size_t lastSecond = std::max<size_t>(static_cast<size_t>(cut.frames - 1) / 30 * 30, 1);
        EXPECT_GE(frames, lastSecond) << cut.frames << " frames, " << cut.bytesLost << " bytes lost";
        EXPECT_LE(frames, static_cast<size_t>(cut.frames));
        // Whatever plays must be an unbroken run from frame 0, with no damaged frame at its end.
        EXPECT_TRUE(video == expected_video(64, 36, 0, static_cast<int32_t>(frames))) << cut.frames;
        const std::vector<int16_t> audio = decode_audio(copy);
        EXPECT_GE(audio.size(), lastSecond * kSampleFramesPerVideoFrame * 2) << cut.frames;
        EXPECT_TRUE(std::equal(audio.begin(), audio.end(), music.begin())) << cut.frames;
    }
    writer.close();
    // The copies were cut, not the capture itself, so after close all 75 frames are there.
    EXPECT_EQ(frames_that_play(dir.file("Demo.01.avi")), 75u);
    EXPECT_EQ(writer.frames_kept(), 75);
}

TEST_F(AVIWriterTest, AFailedWriteLeavesAFinishedFileOfTheFramesItKept) {
    // The limit falls in the middle of a frame, in the middle of a second, and right where an index
    // would have to go.
    for (const rlim_t limit : {200000u, 405000u, 2048u + 30u * (6920u + 5888u) + 100u}) {
        int32_t written = 0;
        int64_t kept = 0;
        {
            // Declared before the writer and therefore destroyed after it, so finishing the file
            // also happens under the limit. The block ends before the file is decoded.
            const FileSizeLimit fileSize(limit);
            AVIWriter writer;
            ASSERT_TRUE(writer.create(dir.file("Demo.avi"), 30.0f));
            writer.set_size(64, 36);
            writer.set_audio_format(WaveFormat::pcm16(2, kRate));
            const std::span<const int16_t> all(music);
            for (; written < 40; ++written) {
                // written counts only frames whose video and audio were both accepted. The frame
                // that fails is not counted, even if its picture was stored.
                if (!writer.write_frame(make_frame(64, 36, written)) ||
                    !writer.write_audio(all.subspan(static_cast<size_t>(written) * kSampleFramesPerVideoFrame * 2),
                                        kSampleFramesPerVideoFrame)) {
                    break;
                }
            }
            ASSERT_LT(written, 40) << "the limit " << limit << " was never reached";
            writer.close();
            EXPECT_LE(std::filesystem::file_size(dir.file("Demo.01.avi")), limit);
            // Read after close, since finishing the file can still change how many frames are
            // kept.
            kept = writer.frames_kept();
        }
        const std::string file = dir.file("Demo.01.avi");
        const std::vector<uint8_t> video = decode_video(file);
        const int32_t frames = static_cast<int32_t>(video.size() / (64 * 36 * 3));
        EXPECT_EQ(frames, kept) << limit;
        // The file is finished: its headers count what plays.
        EXPECT_EQ(probe(file)["0.nb_frames"], std::to_string(frames)) << limit;
        EXPECT_GT(frames, 0);
        // Making room to finish the file may cost up to 30 frames, but no more.
        EXPECT_GE(frames + 30, written) << limit;
        EXPECT_TRUE(video == expected_video(64, 36, 0, frames)) << limit;
        // The last frame's audio may be what did not fit.
        const size_t audioFrames = decode_audio(file).size() / (kSampleFramesPerVideoFrame * 2);
        EXPECT_TRUE(audioFrames == static_cast<size_t>(frames) || audioFrames + 1 == static_cast<size_t>(frames))
            << limit << ": " << audioFrames << " frames of audio";
    }
}

TEST(AVIWriterNames, BaseNameDropsOnlyTheLastPartsExtension) {
    // Only a dot after the last slash or backslash starts an extension, so the dot in captures.v2
    // stays. A name that is nothing but an extension leaves just its directory. A base name is cut
    // to 259 characters, while 255 characters pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Demo.avi", "Demo"},
        {"PELKO", "PELKO"},
        {"captures/Demo.final.avi", "captures/Demo.final"},
        {"captures.v2/Demo", "captures.v2/Demo"},
        {"captures.v2\\Demo", "captures.v2\\Demo"},
        {"dir/.avi", "dir/"},
        {std::string(300, 'x') + ".avi", std::string(259, 'x')},
        {std::string(255, 'x') + ".avi", std::string(255, 'x')},
    };
    for (const auto& [name, base] : cases) {
        EXPECT_EQ(AVIWriter::base_name_of(name), base) << name;
    }
    EXPECT_EQ(AVIWriter::numbered_file_name("Demo", 1), "Demo.01.avi");
    // The number is padded to two digits but never cut, so file 100 simply gets a longer name.
    EXPECT_EQ(AVIWriter::numbered_file_name("Demo", 99), "Demo.99.avi");
    EXPECT_EQ(AVIWriter::numbered_file_name("Demo", 100), "Demo.100.avi");
}

}  // namespace
