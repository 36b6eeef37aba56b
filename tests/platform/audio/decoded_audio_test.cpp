/*
 * Passes whole files held in memory to decode_audio() and checks the piece or the error that comes
 * back. Good input is the committed music and small WAV files built on the spot; bad input is
 * text, zeros, cut or altered copies and a header with a false length. A null piece has to come
 * with an error other than Ok.
 */
#include "platform/audio/decoded_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "audio_test_support.h"

namespace {

using platform::AudioError;
using platform::decode_audio;

// The largest absolute sample over all channels, or 0 for a piece without samples.
float peak(const platform::DecodedAudio& piece) {
    float largest = 0.0f;
    for (const float sample : piece.samples) {
        largest = std::max(largest, std::fabs(sample));
    }
    return largest;
}

TEST(DecodeAudio, DecodesTheCommittedMusicFiles) {
    struct Case {
        std::string path;
        uint16_t channels;
    };
    for (const Case& test :
         {Case{audio_test::kStereoMp3, 2}, Case{audio_test::kStereoOgg, 2}, Case{audio_test::kMonoMp3, 1}}) {
        SCOPED_TRACE(test.path);
        const std::vector<uint8_t> bytes = audio_test::read_file(test.path);
        ASSERT_FALSE(bytes.empty());
        // Starts as a failure, so that Ok has to be written by the decoder.
        AudioError error = AudioError::Memory;
        const auto piece = decode_audio(bytes, error);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(error, AudioError::Ok);
        EXPECT_EQ(piece->rate, 44100u);
        EXPECT_EQ(piece->channels, test.channels);
        EXPECT_FALSE(piece->eight_bit);
        // Two seconds, give or take the encoder's frame padding.
        EXPECT_NEAR(static_cast<double>(piece->frame_count()), 88200.0, 1200.0);
        // MP3 and Ogg Vorbis are lossy, so the sine's peak of 0.5 is only met roughly.
        EXPECT_NEAR(peak(*piece), 0.5f, 0.05f);
    }
}

TEST(DecodeAudio, ReportsEightBitSourcesAndScalesThem) {
    // Eight-bit WAV samples are unsigned around 128, so a byte b becomes (b - 128) / 128: 0 gives
    // -1 and 192 gives 0.5. The highest byte, 255, reaches only 127/128, about 0.992, hence the
    // looser check on it.
    const std::vector<uint8_t> bytes = audio_test::wav_bytes(1, 8000, 8, {128, 255, 0, 192});
    AudioError error = AudioError::Ok;
    const auto piece = decode_audio(bytes, error);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->eight_bit);
    EXPECT_EQ(piece->channels, 1);
    EXPECT_EQ(piece->rate, 8000u);
    ASSERT_EQ(piece->samples.size(), 4u);
    EXPECT_FLOAT_EQ(piece->samples[0], 0.0f);
    EXPECT_NEAR(piece->samples[1], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(piece->samples[2], -1.0f);
    EXPECT_FLOAT_EQ(piece->samples[3], 0.5f);
}

TEST(DecodeAudio, RefusesWhatIsNotAudio) {
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'};
    // Nothing at all, a text shorter than a WAV header, and a block long enough for headers but
    // without any signature.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, text, std::vector<uint8_t>(4096, 0)}) {
        AudioError error = AudioError::Ok;
        EXPECT_EQ(decode_audio(bytes, error), nullptr);
        EXPECT_EQ(error, AudioError::Format);
    }
}

// Damaged music never crashes the decoder: it is refused, or decoded as far as it goes.
TEST(DecodeAudio, SurvivesTruncatedAndDamagedFiles) {
    for (const std::string& path : {audio_test::kStereoMp3, audio_test::kStereoOgg}) {
        const std::vector<uint8_t> original = audio_test::read_file(path);
        // The fixed cuts fall near the start of the file and the last one halfway through. The
        // file has to be at least 200 bytes long for these ranges to exist.
        for (const size_t length : {size_t{1}, size_t{4}, size_t{40}, size_t{200}, original.size() / 2}) {
            SCOPED_TRACE(path + " cut to " + std::to_string(length));
            const std::vector<uint8_t> cut(original.begin(), original.begin() + static_cast<ptrdiff_t>(length));
            AudioError error = AudioError::Ok;
            const auto piece = decode_audio(cut, error);
            // Either outcome is accepted for a cut file, but the piece and the error must tell the
            // same story.
            EXPECT_EQ(piece == nullptr, error != AudioError::Ok);
            if (piece) {
                // A cut file may give fewer frames than the whole one, never more than its two
                // seconds and the padding.
                EXPECT_LE(piece->frame_count(), 88200u + 1200u);
            }
        }
        // Moves the damage through the file in steps of a 23rd of its length, so headers and sound
        // data are both hit, each time in a fresh copy.
        for (size_t offset = 0; offset < original.size(); offset += original.size() / 23) {
            std::vector<uint8_t> damaged = original;
            // The bound keeps the 16-byte run inside the file when it starts close to the end.
            for (size_t i = offset; i < std::min(offset + 16, damaged.size()); ++i) {
                // XOR with a value other than zero changes every byte it touches, whatever was
                // there before.
                damaged[i] ^= 0xA5;
            }
            AudioError error = AudioError::Ok;
            const auto piece = decode_audio(damaged, error);
            EXPECT_EQ(piece == nullptr, error != AudioError::Ok);
        }
    }
}

TEST(DecodeAudio, AHeaderClaimingHugeLengthAllocatesOnlyWhatIsThere) {
    std::vector<uint8_t> bytes = audio_test::wav_bytes(2, 44100, 16, std::vector<uint8_t>(400, 0));
    // Data chunk size far beyond the file: the decoder must read only the bytes that exist.
    const uint32_t huge = 0xFFFFFFF0u;
    // In the 44-byte header made by wav_bytes(), the size of the data chunk is at offset 40.
    std::memcpy(bytes.data() + 40, &huge, 4);
    AudioError error = AudioError::Ok;
    const auto piece = decode_audio(bytes, error);
    if (piece) {
        // The 400 bytes present make 100 frames of 4 bytes. Refusing the file is accepted as well.
        EXPECT_EQ(piece->frame_count(), 100u);
    } else {
        EXPECT_NE(error, AudioError::Ok);
    }
}

}  // namespace
