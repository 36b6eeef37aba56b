/*
 * Runs streams on an output opened in Silent mode, so playback follows the clock without a sound
 * device and positions can be compared byte for byte. The fixture opens a 44100 Hz output for each
 * test and makes streams on it from synthetic pieces. Lengths and positions count bytes of 16-bit
 * PCM although the pieces hold floats, so a stereo frame is 4 bytes and a mono frame 2. Playing
 * streams move with time after play(), DecodeOnly streams move by reading, and each kind refuses
 * calls meant for the other.
 */
#include "platform/audio/audio_stream.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "platform/clock/clock.h"

namespace {

using platform::AudioActivity;
using platform::AudioError;
using platform::AudioOutput;
using platform::AudioStream;
using platform::AudioStreamKind;

// Streams are made from *output_. A test holds them as locals, which are destroyed before the
// fixture's members, so no stream outlives its output.
class SilentStreamTest : public testing::Test {
protected:
    void SetUp() override {
        // The mode is set by a free function and not passed to open(), so it has to come first.
        platform::set_audio_output_mode(platform::AudioOutputMode::Silent);
        output_ = AudioOutput::open(44100);
    }

    std::unique_ptr<AudioStream> stream(std::shared_ptr<const platform::DecodedAudio> piece, AudioStreamKind kind) {
        // Starts as a failure, so the check below proves that create() writes Ok on success.
        AudioError error = AudioError::Memory;
        auto created = AudioStream::create(*output_, std::move(piece), kind, error);
        EXPECT_EQ(error, AudioError::Ok);
        return created;
    }

    std::unique_ptr<AudioOutput> output_;
};

TEST_F(SilentStreamTest, TheSilentSinkHasNoLatency) {
    EXPECT_TRUE(output_->is_silent());
    EXPECT_EQ(output_->latency_ms(), 0u);
    EXPECT_EQ(output_->rate(), 44100u);
    EXPECT_EQ(platform::audio_layer_version() >> 16, 0x0204u);
}

TEST_F(SilentStreamTest, CountsBytesOfSixteenBitPcm) {
    const auto music = stream(audio_test::sine_piece(440, 0.5f, 44100, 2, 1.0), AudioStreamKind::Playing);
    // One second of stereo is 44100 frames of 2 samples at 2 bytes each, 176400 bytes.
    EXPECT_EQ(music->length_bytes(), 44100 * 4);
    EXPECT_DOUBLE_EQ(music->bytes_to_seconds(44100 * 4), 1.0);
    EXPECT_EQ(music->seconds_to_bytes(0.5), 22050 * 4);
    // A time before the start is clamped to 0 instead of giving a negative position.
    EXPECT_EQ(music->seconds_to_bytes(-1.0), 0);
    EXPECT_EQ(music->seconds_to_bytes(1.0 / 44100 * 2.5), 2 * 4);  // whole frames only
    // The piece runs at half the output's rate, yet its length counts its own 22050 frames, not
    // the resampled ones.
    const auto mono = stream(audio_test::sine_piece(440, 0.5f, 22050, 1, 1.0), AudioStreamKind::DecodeOnly);
    EXPECT_EQ(mono->length_bytes(), 22050 * 2);
    EXPECT_EQ(mono->info().channels, 1);
    EXPECT_TRUE(mono->info().decode_only);
}

TEST_F(SilentStreamTest, PlaysInRealTimePausesAndSeeks) {
    const auto music = stream(audio_test::sine_piece(440, 0.5f, 44100, 2, 10.0), AudioStreamKind::Playing);
    EXPECT_EQ(music->activity(), AudioActivity::Stopped);
    EXPECT_EQ(music->position_bytes(), 0);

    ASSERT_EQ(music->play(), AudioError::Ok);
    EXPECT_EQ(music->activity(), AudioActivity::Playing);
    platform::sleep_milliseconds(100);
    const double played = music->bytes_to_seconds(music->position_bytes());
    // The bound sits a little under the 100 ms slept, which leaves room for rounding and timer
    // grain.
    EXPECT_GE(played, 0.095);
    EXPECT_LT(played, 5.0);  // generous: the machine may be busy

    ASSERT_EQ(music->pause(), AudioError::Ok);
    EXPECT_EQ(music->activity(), AudioActivity::Paused);
    // Read after pause(), so time that passed between the earlier reading and the pause does not
    // count as movement.
    const int64_t held = music->position_bytes();
    platform::sleep_milliseconds(50);
    EXPECT_EQ(music->position_bytes(), held);

    ASSERT_EQ(music->set_position_bytes(music->seconds_to_bytes(5.0)), AudioError::Ok);
    // Exact equality is possible because the seek leaves the stream paused: 5 s is 882000 bytes.
    EXPECT_EQ(music->position_bytes(), 5 * 44100 * 4);
    EXPECT_EQ(music->activity(), AudioActivity::Paused);
    music->play();
    platform::sleep_milliseconds(30);
    EXPECT_GT(music->position_bytes(), 5 * 44100 * 4);
    music->play();  // playing again changes nothing
    EXPECT_EQ(music->activity(), AudioActivity::Playing);
}

TEST_F(SilentStreamTest, StopsAtTheEndAndRefusesPositionsPastIt) {
    const auto music = stream(audio_test::sine_piece(440, 0.5f, 44100, 2, 0.5), AudioStreamKind::Playing);
    // One whole frame past the end is refused; the end itself is a valid position.
    EXPECT_EQ(music->set_position_bytes(music->length_bytes() + 4), AudioError::Position);
    EXPECT_EQ(music->set_position_bytes(-4), AudioError::Position);
    EXPECT_EQ(music->position_bytes(), 0);
    EXPECT_EQ(music->set_position_bytes(7), AudioError::Ok);  // rounded down to the frame
    EXPECT_EQ(music->position_bytes(), 4);

    music->play();
    // The piece lasts 500 ms, so it runs out during this sleep.
    platform::sleep_milliseconds(600);
    EXPECT_EQ(music->activity(), AudioActivity::Stopped);
    EXPECT_EQ(music->position_bytes(), music->length_bytes());

    // Moved back, it plays again.
    ASSERT_EQ(music->set_position_bytes(0), AudioError::Ok);
    music->play();
    EXPECT_EQ(music->activity(), AudioActivity::Playing);
}

TEST_F(SilentStreamTest, DecodeOnlyStreamsDoNotPlay) {
    const auto decoder = stream(audio_test::sine_piece(440, 0.5f, 44100, 2, 0.1), AudioStreamKind::DecodeOnly);
    EXPECT_EQ(decoder->play(), AudioError::DecodeOnly);
    EXPECT_EQ(decoder->pause(), AudioError::DecodeOnly);
    EXPECT_EQ(decoder->activity(), AudioActivity::Stopped);
    const auto player = stream(audio_test::sine_piece(440, 0.5f, 44100, 2, 0.1), AudioStreamKind::Playing);
    std::vector<float> out(16);
    // A leftover value that the refused read must replace with 0.
    size_t count = 99;
    EXPECT_EQ(player->read_float(out, count), AudioError::NotAvailable);
    EXPECT_EQ(count, 0u);
}

TEST_F(SilentStreamTest, ReadsDecodedSamplesFromThePosition) {
    auto piece = std::make_shared<platform::DecodedAudio>();
    piece->rate = 44100;
    piece->channels = 2;
    // Four stereo frames. The last one lies outside the range -1 to 1, to show what each sample
    // format does with it.
    piece->samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 2.0f, -2.0f};
    const auto decoder = stream(piece, AudioStreamKind::DecodeOnly);

    std::vector<float> floats(3);  // a partial frame is never read
    size_t count = 0;
    ASSERT_EQ(decoder->read_float(floats, count), AudioError::Ok);
    EXPECT_EQ(count, 2u);
    // The one frame read counts as 4 bytes of 16-bit PCM, although it was delivered as 8 bytes of
    // floats.
    EXPECT_EQ(decoder->position_bytes(), 4);

    std::vector<int16_t> pcm(100, 7);
    ASSERT_EQ(decoder->read_pcm16(pcm, count), AudioError::Ok);
    ASSERT_EQ(count, 6u);
    // Samples are scaled by 32768 and clamped: -0.5 gives -16384 and 0.25 gives 8192, while 1.0
    // would give 32768 and becomes 32767.
    const std::vector<int16_t> expected = {-16384, 32767, -32768, 8192, 32767, -32768};
    EXPECT_EQ(std::vector<int16_t>(pcm.begin(), pcm.begin() + 6), expected);
    EXPECT_EQ(pcm[6], 7);  // nothing written past the samples read
    EXPECT_EQ(decoder->read_pcm16(pcm, count), AudioError::Ended);
    EXPECT_EQ(count, 0u);

    // Byte 8 is frame 2, so four samples are left. As floats they come back unclamped, down to
    // -2.0.
    ASSERT_EQ(decoder->set_position_bytes(8), AudioError::Ok);
    std::vector<float> rest(10);
    ASSERT_EQ(decoder->read_float(rest, count), AudioError::Ok);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(rest[0], -1.0f);
    EXPECT_EQ(rest[3], -2.0f);
    // Room for less than one stereo frame is an error, not a successful read of nothing.
    std::vector<float> tiny(1);
    ASSERT_EQ(decoder->set_position_bytes(0), AudioError::Ok);
    EXPECT_EQ(decoder->read_float(tiny, count), AudioError::Parameter);
}

TEST_F(SilentStreamTest, SpectraOfTheDecodeStreamReadAheadAndThePlayingStreamLooksBack) {
    // Exactly 100 cycles fit into one spectrum window, which puts the sine in the centre of bin
    // 100.
    const double frequency = 100.0 * 44100.0 / platform::kSpectrumFrames;
    const auto piece = audio_test::sine_piece(frequency, 0.5f, 44100, 2, 0.1);
    const auto decoder = stream(piece, AudioStreamKind::DecodeOnly);
    std::array<float, platform::kSpectrumBins> magnitudes{};
    ASSERT_EQ(decoder->read_spectrum(magnitudes), AudioError::Ok);
    EXPECT_NEAR(magnitudes[100], 0.5f, 1e-3f);
    // A spectrum taken from a decode stream uses up the frames it looked at.
    EXPECT_EQ(decoder->position_bytes(), 2048 * 4);
    ASSERT_EQ(decoder->set_position_bytes(decoder->length_bytes()), AudioError::Ok);
    EXPECT_EQ(decoder->read_spectrum(magnitudes), AudioError::Ended);
    // The 0.5 of the previous read is cleared even though this read failed.
    EXPECT_EQ(magnitudes[100], 0.0f);

    const auto player = stream(piece, AudioStreamKind::Playing);
    ASSERT_EQ(player->read_spectrum(magnitudes), AudioError::Ok);  // nothing heard yet
    EXPECT_EQ(magnitudes[100], 0.0f);
    // Frame 3000 has more than a full window of 2048 frames behind it, so looking back finds only
    // the sine.
    ASSERT_EQ(player->set_position_bytes(3000 * 4), AudioError::Ok);
    ASSERT_EQ(player->read_spectrum(magnitudes), AudioError::Ok);
    EXPECT_NEAR(magnitudes[100], 0.5f, 1e-3f);
    // On a playing stream the spectrum only observes and leaves the position alone.
    EXPECT_EQ(player->position_bytes(), 3000 * 4);
}

TEST_F(SilentStreamTest, RefusesAMissingPiece) {
    AudioError error = AudioError::Ok;
    EXPECT_EQ(AudioStream::create(*output_, nullptr, AudioStreamKind::Playing, error), nullptr);
    EXPECT_EQ(error, AudioError::Parameter);
}

}  // namespace
