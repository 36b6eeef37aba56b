/*
 * Checks the music clock in its two modes: dummy, where no music file is configured and the
 * position counts milliseconds, and audio, where it counts bytes of decoded 16-bit stereo. Tests
 * first fill the shared config and data pack, then construct a Music, which reads them, then seek
 * or let time pass and compare position, beats, rows and tracker values. Tracks must be opened by
 * name before they are read. The death tests run in a child process and expect exit code 1 with a
 * given message, while lookup and missing-file errors arrive as exceptions.
 */
#include "util/music/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "music_test_support.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/audio_test_support.h"
#include "platform/clock/clock.h"

namespace {

using music_test::MusicTest;

TEST_F(MusicTest, WithoutAMusicFileTheClockCountsMilliseconds) {
    Music music;
    EXPECT_TRUE(music.dummy);
    EXPECT_EQ(music.play_stream, nullptr);
    EXPECT_TRUE(music.is_playing());
    EXPECT_EQ(music.get_position(), 0);
    EXPECT_DOUBLE_EQ(music.length_seconds(), 99999.999);

    music.start();
    platform::sleep_milliseconds(60);
    music.update();
    // The wait was 60 ms; 5 ms of slack allows for timer granularity. The upper bound is loose
    // because a sleep may overrun by any amount.
    EXPECT_GE(music.get_position(), 55);
    EXPECT_LT(music.get_position(), 5000);  // generous: the machine may be busy
    EXPECT_DOUBLE_EQ(music.get_seconds(), music.get_position() * 0.001);

    music.toggle_pause();
    EXPECT_TRUE(music.paused);
    EXPECT_TRUE(music.is_playing());  // a paused run does not end
    const int32_t held = music.get_position();
    platform::sleep_milliseconds(300);
    // update() is called after the wait so that a clock still running through the pause would show
    // up as a changed position.
    music.update();
    EXPECT_EQ(music.get_position(), held);
    music.toggle_pause();
    music.update();
    // Had the 300 ms pause been counted, the position would be at least held + 300 here. The clock
    // has to go on from held, which the lower bound after the next 20 ms confirms.
    EXPECT_LT(music.get_position(), held + 300);  // the paused time is not counted
    platform::sleep_milliseconds(20);
    music.update();
    EXPECT_GE(music.get_position(), held + 15);

    music.set_seconds(-3.0);
    EXPECT_EQ(music.get_position(), 0);
    // 12.3456 s is 12345.6 ms, and the fraction is cut off, not rounded up to 12346. Negative
    // times are clamped to 0.
    music.set_seconds(12.3456);
    EXPECT_EQ(music.get_position(), 12345);

    // No audio: spectra and samples leave the caller's buffers alone.
    std::array<float, 1024> spectrum;
    spectrum.fill(7.0f);
    music.get_fft(1.0f, spectrum);
    EXPECT_EQ(spectrum[3], 7.0f);
    std::array<float, 4> samples{1, 2, 3, 4};
    music.copy_current_samples(samples);
    EXPECT_EQ(samples[3], 4.0f);
}

TEST_F(MusicTest, ClockFormulasAt120Bpm) {
    for (const char* file : {"sine440_stereo.ogg", "sine440_stereo.mp3"}) {
        SCOPED_TRACE(file);
        // SetUp() is called by hand because both files run inside one test, and the second needs
        // the fixture's starting state instead of what the first round left.
        music_test::MusicTest::SetUp();
        use_music(file, std::string("data/music/") + file);
        config().beatOffset = 0.5f;
        Music music;
        EXPECT_FALSE(music.dummy);
        EXPECT_DOUBLE_EQ(music.bpm, 120.0);
        EXPECT_EQ(music.rows_per_beat, 8);
        EXPECT_EQ(music.latency_s, 0.0);  // the silent sink

        music.set_seconds(1.0);
        EXPECT_DOUBLE_EQ(music.raw_seconds(), 1.0);
        // One second at 120 BPM is 2 beats, plus the offset of 0.5. With 8 rows per beat, 2.5
        // beats are row 20, so the offset shifts the rows too.
        EXPECT_DOUBLE_EQ(music.get_beats(), 2.5);
        EXPECT_DOUBLE_EQ(music.row_time(), 20.0);
        // With audio the position is in bytes: 44100 frames of two 16-bit channels, 4 bytes a
        // frame, make 176400. The raw position is the same because the latency is 0.
        EXPECT_EQ(music.get_position(), 44100 * 4);
        EXPECT_EQ(music.raw_position(), 44100 * 4);
        // The setter takes seconds although get_position() returns bytes, so the two are not
        // inverses of each other.
        music.set_position(0.25);
        EXPECT_DOUBLE_EQ(music.get_seconds(), 0.25);
        music.set_seconds(-1.0);
        EXPECT_EQ(music.get_position(), 0);
        // Past the end the music stays where it is.
        music.set_seconds(1.5);
        music.set_seconds(60.0);
        EXPECT_DOUBLE_EQ(music.get_seconds(), 1.5);
        // Both encodings are close to two seconds long, but not to the exact sample, hence the
        // tolerance. It also puts the seek to 60 s well past the end.
        EXPECT_NEAR(music.length_seconds(), 2.0, 0.03);
    }
}

TEST_F(MusicTest, ValuesAreReadThreeHundredthsOfARowAfterTheClocksRow) {
    use_music("sine440_stereo.ogg");
    // The ramp rises by 1 per row, so a value read from it is the row number that was looked up.
    // The default of 5.0 would show if the keys were ignored.
    add_track("ramp", {{0, 0.0f, SyncKey::kLinear}, {1000, 1000.0f, SyncKey::kStep}});
    Music music;
    music.open_track("ramp", 5.0f);
    // Before the start: the row of position 0.
    EXPECT_NEAR(music.get_value("ramp"), 0.03f, 1e-4f);
    music.set_seconds(1.0);
    // One second is 2 beats of 8 rows, row 16, and the lookup lands at 16.03. get_int() then drops
    // the fraction.
    EXPECT_NEAR(music.get_value("ramp"), 16.03f, 1e-4f);
    EXPECT_EQ(music.get_int("ramp"), 16);
}

TEST_F(MusicTest, DecodesTheWholePieceIntoMemory) {
    use_music("sine440_stereo.mp3", "data/music/test.mp3");
    config().aviCapture = true;
    Music music;
    // Format tag 1 is uncompressed PCM. The derived fields must agree with the rest: 2 channels of
    // 2 bytes give a block of 4, and 44100 blocks a second give 176400 bytes.
    EXPECT_EQ(music.format.formatTag, 1);
    EXPECT_EQ(music.format.channels, 2);
    EXPECT_EQ(music.format.samplesPerSecond, 44100u);
    EXPECT_EQ(music.format.bitsPerSample, 16);
    EXPECT_EQ(music.format.blockAlign, 4);
    EXPECT_EQ(music.format.avgBytesPerSecond, 176400u);
    EXPECT_EQ(music.format.extraSize, 0);
    // sample_count counts single 16-bit values, not stereo frames, so a buffer index is twice the
    // frame number.
    EXPECT_EQ(music.sample_count, music.play_stream->length_bytes() / 2);
    // Both sizes are asserted because the loop below indexes both vectors up to sample_count.
    ASSERT_EQ(music.samples_float.size(), music.sample_count);
    ASSERT_EQ(music.samples_pcm16.size(), music.sample_count);
    float peak = 0.0f;
    for (size_t i = 0; i < music.sample_count; ++i) {
        peak = std::max(peak, std::fabs(music.samples_float[i]));
        // Both forms of the audio may differ by one 16-bit step at most. ASSERT stops at the first
        // mismatch instead of reporting thousands.
        ASSERT_NEAR(music.samples_pcm16[i] / 32768.0f, music.samples_float[i], 1.0f / 32768.0f);
    }
    // Two silent buffers would also agree with each other; the peak near 0.5 proves that sound was
    // decoded.
    EXPECT_NEAR(peak, 0.5f, 0.05f);

    // Without AVI capture only the float samples are made.
    config().aviCapture = false;
    music_test::MusicTest::SetUp();
    use_music("sine440_stereo.ogg");
    Music plain;
    EXPECT_TRUE(plain.samples_pcm16.empty());
    EXPECT_EQ(plain.samples_float.size(), plain.sample_count);
}

TEST_F(MusicTest, SpectraAndSamplesFollowTheMusic) {
    use_music("sine440_stereo.ogg");
    config().beatOffset = 1.0f;
    Music music;
    std::array<float, 1024> spectrum{};
    // Beat 3 is one second into the music at 120 BPM with one beat of offset.
    music.get_fft(3.0f, spectrum);
    const auto loudest = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    // A 2048-point transform at 44100 Hz has bins 21.5 Hz apart, so 440 Hz falls at 20.43. The
    // tolerance of one bin accepts 20 or 21.
    EXPECT_NEAR(static_cast<double>(loudest), 440.0 * 2048 / 44100, 1.0);
    EXPECT_GT(spectrum[static_cast<size_t>(loudest)], 0.3f);
    // get_fft() seeks the decode stream to the beat and reads 2048 frames on from there, 4 bytes
    // each. The playing position is still 0, so the beat alone chose the place.
    EXPECT_EQ(music.decode_stream->position_bytes(), (44100 + 2048) * 4);
    music.get_fft(1000.0f, spectrum);  // past the end: silence
    // The buffer still held the spectrum of the sine, so the zeros must have been written. In
    // dummy mode the same call leaves the buffer alone.
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f);
    music.set_seconds(0.5);
    music.get_fft(-1.0f, spectrum);  // a negative beat: at the playing position
    // 0.5 s is frame 22050. Beat -1 would lie before the start, so this position can come from the
    // playing clock alone.
    EXPECT_EQ(music.decode_stream->position_bytes(), (22050 + 2048) * 4);

    music.set_seconds(1.0);
    std::array<float, 8> samples{};
    music.copy_current_samples(samples);
    // One second is 44100 frames of two channels, so the copy starts at index 88200 of the
    // interleaved samples.
    EXPECT_EQ(samples[0], music.samples_float[88200]);
    EXPECT_EQ(samples[7], music.samples_float[88207]);
    // Near the end only what remains is copied; the rest is silence.
    music.set_seconds(music.length_seconds());
    // The 9s mark stale contents: nothing remains to copy at the end, so the zeros below must come
    // from the padding.
    samples.fill(9.0f);
    music.copy_current_samples(samples);
    EXPECT_EQ(samples[0], 0.0f);
    EXPECT_EQ(samples[7], 0.0f);
}

TEST_F(MusicTest, PauseHoldsTheClockAndTheRunEndsWithTheMusic) {
    use_music("sine440_stereo.ogg");
    Music music;
    music.set_volume(0.5f);
    music.start();
    EXPECT_TRUE(music.is_playing());
    EXPECT_FALSE(music.paused);
    platform::sleep_milliseconds(50);
    music.toggle_pause();
    const int32_t held = music.get_position();
    // Makes sure that the clock had moved before the pause; a clock stuck at 0 would pass the
    // comparison below as well.
    EXPECT_GT(held, 0);
    platform::sleep_milliseconds(50);
    EXPECT_EQ(music.get_position(), held);
    EXPECT_TRUE(music.is_playing());
    music.toggle_pause();
    EXPECT_FALSE(music.paused);

    // Leaves 100 ms of music and waits 250, so the end is passed even if playback starts late.
    // update() runs before the question whether the music still plays.
    music.set_seconds(music.length_seconds() - 0.1);
    platform::sleep_milliseconds(250);
    music.update();
    EXPECT_FALSE(music.is_playing());
}

TEST_F(MusicTest, OpensEachNameOnceAndReadsOnlyOpenedNames) {
    add_track("cameraFoV", {});
    add_track("ActiveScene1st", {{0, -0.5f, 0}, {8, 1.99f, 0}, {16, -1.0f, 0}});
    Music music;
    music.open_track("cameraFoV", 45.0f);
    // The second open is ignored and keeps the first default, 45. The track has no keys, so the
    // default is what the reads return.
    music.open_track("cameraFoV", 60.0f);
    EXPECT_FLOAT_EQ(music.get_value("cameraFoV"), 45.0f);
    EXPECT_FLOAT_EQ(music.get_value("cameraFoV"), 45.0f);

    music.open_track("ActiveScene1st", 0.0f);
    music.start();
    // Pausing right after the start holds the clock, so the rows below come from set_seconds() and
    // not from the time the test takes. Seeking works while paused.
    music.toggle_pause();
    // get_int() cuts towards zero: -0.5 becomes 0 where rounding down would give -1, and 1.99
    // below becomes 1, not 2.
    EXPECT_EQ(music.get_int("ActiveScene1st"), 0);
    music.set_seconds(0.5);  // row 8
    EXPECT_EQ(music.get_int("ActiveScene1st"), 1);
    music.set_seconds(1.0);  // row 16
    EXPECT_EQ(music.get_int("ActiveScene1st"), -1);

    // A value opened without the device is its default.
    music.open_track("free", 2.5f, false);
    EXPECT_FLOAT_EQ(music.get_value("free"), 2.5f);

    try {
        music.get_value("camerafov");
        FAIL() << "a name that differs in case is another name";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't find sync value for camerafov");
    }
}

TEST_F(MusicTest, ValueRangeAndSpansReachWhatTheKeysCanGive) {
    using Span = std::pair<float, float>;
    // The expected spans follow key order, one per key, or one for the default when there are
    // none. A step key and the last key give a single point; an interpolated key spans its value
    // and the next one, lower value first.
    const struct {
        const char* name;
        std::vector<SyncKey> keys;
        std::vector<Span> spans;
    } cases[] = {
        {"an empty track file: its default", {}, {{20.0f, 20.0f}}},
        {"one key", {{336, 110.0f, SyncKey::kStep}}, {{110.0f, 110.0f}}},
        // Step keys reach their values and nothing between them.
        {"steps", {{0, 48.0f, SyncKey::kStep}, {352, 96.0f, SyncKey::kStep}}, {{48.0f, 48.0f}, {96.0f, 96.0f}}},
        // Interpolation reaches every value between a key and the next, whichever way it goes.
        {"linear down then step",
         {{0, 96.0f, SyncKey::kLinear}, {64, 48.0f, SyncKey::kStep}, {80, 72.0f, SyncKey::kStep}},
         {{48.0f, 96.0f}, {48.0f, 48.0f}, {72.0f, 72.0f}}},
        {"smooth and ramp", {{0, -1.0f, SyncKey::kSmooth}, {8, 2.0f, SyncKey::kRamp}, {16, 5.0f, SyncKey::kRamp}},
         {{-1.0f, 2.0f}, {2.0f, 5.0f}, {5.0f, 5.0f}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The cases reuse the track name "size", so the previous file must be dropped before the
        // next is packed.
        DataFile::reset();
        add_track("size", entry.keys);
        Music music;
        music.open_track("size", 20.0f);
        std::vector<Span> spans;
        for (const Music::ValueRange& span : music.value_spans("size")) spans.emplace_back(span.low, span.high);
        EXPECT_EQ(spans, entry.spans);
        // value_range() is the hull of the spans: for "steps" it runs from 48 to 96 although
        // nothing between is reached. Code that must know the reachable values needs
        // value_spans(). Starting from front() requires at least one span per case.
        Span hull = entry.spans.front();
        for (const Span& span : entry.spans) hull = {std::min(hull.first, span.first), std::max(hull.second, span.second)};
        const Music::ValueRange range = music.value_range("size");
        EXPECT_EQ(Span(range.low, range.high), hull);
    }
    // A value opened without the device reaches its default alone.
    Music music;
    music.open_track("free", 2.5f, false);
    EXPECT_EQ(music.value_spans("free").size(), 1u);
    EXPECT_FLOAT_EQ(music.value_range("free").low, 2.5f);
    EXPECT_FLOAT_EQ(music.value_range("free").high, 2.5f);
}

TEST_F(MusicTest, Vec3ReadsItsNamesLastFirst) {
    add_track("lightX", {{0, 1.0f, 0}});
    add_track("lightY", {{0, 2.0f, 0}});
    add_track("lightZ", {{0, 3.0f, 0}});
    Music music;
    for (const char* name : {"lightX", "lightY", "lightZ"}) {
        music.open_track(name, 0.0f);
    }
    EXPECT_EQ(music.get_vec3("lightX", "lightY", "lightZ"), glm::vec3(1, 2, 3));
    // The suffixes are joined to the prefix, and the result keeps the argument order, not the
    // alphabetical one: Z, X, Y give 3, 1, 2.
    EXPECT_EQ(music.get_vec3_prefixed("light", "Z", "X", "Y"), glm::vec3(3, 1, 2));
    try {
        // Both outer names are missing, and the message names the last, which shows where reading
        // starts. With a single missing name the order could not be seen.
        music.get_vec3("missingA", "lightY", "missingC");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't find sync value for missingC");
    }
}

TEST_F(MusicTest, AMissingTrackFileIsTheDataLayersError) {
    Music music;
    try {
        // The error text shows how a name becomes a path: an underscore before it, ".track" after
        // it, under data/sync_tracker/. Unlike a damaged file, a missing one can be caught.
        music.open_track("nowhere", 1.0f);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not find datafile entry for file data/sync_tracker/_nowhere.track");
    }
}

// Fatal errors: the log line goes to standard output, which the child sends to standard error.
class MusicDeathTest : public MusicTest {
protected:
    // Runs in the child of EXPECT_EXIT. If the constructor returned normally, the child would not
    // exit with code 1 and the test would fail.
    static void construct() {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Music music;
    }
};

TEST_F(MusicDeathTest, RefusesFormatsItDoesNotPlay) {
    struct Case {
        std::string file;
        std::string message;
    };
    // The test packs none of these files, so the refusal must come from the name before any data
    // is read. Suffixes are case-sensitive, and a name without one leaves an empty gap, hence the
    // two spaces in the last message.
    for (const Case& test : {Case{"data/music/song.MP3", "Music format \\.MP3 not supported"},
                             Case{"data/music/song.wav", "Music format \\.wav not supported"},
                             Case{"data/music/song", "Music format  not supported"}}) {
        config().musicFile = test.file;
        EXPECT_EXIT(construct(), testing::ExitedWithCode(1), test.message);
    }
}

TEST_F(MusicDeathTest, RefusesMonoMusic) {
    use_music("sine440_mono.mp3", "data/music/mono.mp3");
    EXPECT_EXIT(construct(), testing::ExitedWithCode(1), "music\\.cpp:[0-9]+:\nAssert failed");
}

// The stereo channels and the usual rate leave the sample size as the one difference from music
// that is accepted. 128 is the middle of unsigned 8-bit audio, and 800 bytes are 400 frames.
TEST_F(MusicDeathTest, RefusesEightBitMusic) {
    // The name decides the loader, the bytes the format: 8-bit stereo samples under an Ogg name.
    DataFile::add_entry(DataFileEntry{"data/music/eight.ogg",
                                      audio_test::wav_bytes(2, 44100, 8, std::vector<uint8_t>(800, 128)), false});
    config().musicFile = "data/music/eight.ogg";
    EXPECT_EXIT(construct(), testing::ExitedWithCode(1), "music\\.cpp:[0-9]+:\nAssert failed");
}

TEST_F(MusicDeathTest, RefusesMusicThatIsNotAudio) {
    DataFile::add_entry(DataFileEntry{"data/music/noise.ogg", std::vector<uint8_t>(1000, 0x55), false});
    config().musicFile = "data/music/noise.ogg";
    // Two messages are expected in this order, the reason and then the fatal one; (.|\n)* bridges
    // the line breaks between them.
    EXPECT_EXIT(construct(), testing::ExitedWithCode(1),
                "Music data/music/noise.ogg cannot be played: unsupported or unrecognised audio format(.|\n)*"
                "Failed to create stream chan!");
}

// No music file is set here, so the tempo is checked in dummy mode too. The optional minus sign in
// the pattern covers both values.
TEST_F(MusicDeathTest, RefusesATempoOfZeroOrLess) {
    for (const float tempo : {0.0f, -120.0f}) {
        config().bpm = tempo;
        EXPECT_EXIT(construct(), testing::ExitedWithCode(1), "Invalid tempo of -?[0-9]+ BPM");
    }
}

TEST_F(MusicDeathTest, ADamagedTrackFileCannotBeOpened) {
    DataFile::add_entry(DataFileEntry{"data/sync_tracker/_bad.track", {1, 0, 0, 0, 8, 0, 0, 0}, false});
    // The track reader reports its refusal first, then open_track() ends the program. The default
    // value is not used as a fallback for a file that is present but unreadable.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Music music;
            music.open_track("bad", 0.0f);
        },
        testing::ExitedWithCode(1), "Refused track file data/sync_tracker/_bad.track(.|\n)*Failed to open track bad!");
}

void fft_into_a_small_buffer() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Music music;
    std::vector<float> small(100);
    // 100 values are fewer than the 1024 of the other tests. Since this runs in dummy mode, the
    // size must be checked before the call gives up for lack of audio.
    music.get_fft(0.0f, small);
}

void copy_into_no_buffer() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Music music;
    // An empty span is refused in dummy mode as well, although a buffer with room would be left
    // untouched there.
    music.copy_current_samples(std::span<float>());
}

TEST_F(MusicDeathTest, BuffersMustBeThere) {
    EXPECT_EXIT(fft_into_a_small_buffer(), testing::ExitedWithCode(1), "Invalid buffer");
    EXPECT_EXIT(copy_into_no_buffer(), testing::ExitedWithCode(1), "Invalid buffer");
}

}  // namespace
