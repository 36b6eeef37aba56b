/*
 * Checks the track file format from both sides: encode_track_file turns keys into bytes, and
 * decode_track_file turns bytes into keys or an error text. A file is a 4-byte key count followed
 * by 9 bytes for each key: row, value and a type byte, with the low byte first. Decoding is all or
 * nothing, so an error comes with an empty key list. The encoder writes what it is given without
 * checking, which lets the tests build bad files with it or patch good ones.
 */
#include "util/music/track_file.h"

#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace {

TEST(TrackFile, RoundTripsKeysInTheDocumentedLayout) {
    const std::vector<SyncKey> keys = {
        {-8, -1.5f, SyncKey::kStep}, {0, 0.25f, SyncKey::kSmooth}, {0x01020304, 1e30f, SyncKey::kRamp}};
    const std::vector<uint8_t> bytes = encode_track_file(keys);
    ASSERT_EQ(bytes.size(), 4u + 9u * 3u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{3, 0, 0, 0}));
    // Key k starts at byte 4 + 9k, so the third begins at 22 with its row: 0x01020304 is stored as
    // 4, 3, 2, 1. Its value follows at 26 and its type at 30.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 26)), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(bytes[30], 3);  // low byte of the third key's type
    uint32_t bits = 0;
    // The first key's value sits after the count and the row, at 4 + 4 = 8. The bits are compared
    // because they must survive exactly.
    std::memcpy(&bits, bytes.data() + 8, 4);
    EXPECT_EQ(bits, std::bit_cast<uint32_t>(-1.5f));

    const TrackFileContents decoded = decode_track_file(bytes);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.keys, keys);

    const TrackFileContents empty = decode_track_file(encode_track_file({}));
    // An empty key list is valid here, so callers have to look at the error text to tell a failure
    // from a track without keys.
    EXPECT_EQ(empty.error, "");
    EXPECT_TRUE(empty.keys.empty());
}

TEST(TrackFile, RefusesValuesThatAreNotNumbersAndUnknownTypes) {
    const float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        uint8_t type;
        std::string error;
    };
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 1, "key 1 on row 8: the value nan is not a finite number"},
        {kInfinity, 0, "key 1 on row 8: the value inf is not a finite number"},
        {-kInfinity, 3, "key 1 on row 8: the value -inf is not a finite number"},
        {1.0f, 4, "key 1 on row 8: the interpolation type 4 is unknown"},
        {1.0f, 0x80, "key 1 on row 8: the interpolation type 128 is unknown"},
        {1.0f, 0xff, "key 1 on row 8: the interpolation type 255 is unknown"},
    };
    for (const Case& test : cases) {
        std::vector<uint8_t> bytes = encode_track_file({{0, 1.0f, 0}, {8, 2.0f, 1}, {16, 3.0f, 2}});
        const auto bits = std::bit_cast<uint32_t>(test.value);
        // Key 1 starts at byte 13, which puts its value at 17 to 20 and its type at 21. Infinity,
        // 0x7f800000, is written as 00 00 80 7f.
        for (size_t i = 0; i < 4; ++i) {
            bytes[17 + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
        bytes[21] = test.type;
        const TrackFileContents decoded = decode_track_file(bytes);
        EXPECT_EQ(decoded.error, test.error);
        // Key 0 is sound, but it is not handed out either.
        EXPECT_TRUE(decoded.keys.empty());
    }
    // The largest finite values are sound.
    const std::vector<SyncKey> extremes = {{0, -3.4e38f, 0}, {8, 3.4e38f, 3}};
    EXPECT_EQ(decode_track_file(encode_track_file(extremes)).keys, extremes);
}

TEST(TrackFile, RefusesSizesThatDoNotMatchTheCount) {
    const std::vector<uint8_t> good = encode_track_file({{0, 1.0f, 0}, {8, 2.0f, 1}});
    struct Case {
        std::vector<uint8_t> bytes;
        std::string error;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> huge = good;
    // The top byte of the count turns 2 into 0x7f000002, or 2130706434. Nine times that overflows
    // 32 bits, so the size check needs wider arithmetic and has to come before memory is reserved
    // for the keys.
    huge[3] = 0x7f;
    std::vector<uint8_t> negative = good;
    // With 0x80 on top the count reads as a negative number, -2147483646, and must not pass as a
    // size.
    negative[3] = 0x80;
    const Case cases[] = {
        {{}, "the file holds 0 bytes, too few for a key count"},
        {{2, 0, 0}, "the file holds 3 bytes, too few for a key count"},
        {std::vector<uint8_t>(good.begin(), good.end() - 1),
         "the key count 2 does not match the file size of 21 bytes"},
        {longer, "the key count 2 does not match the file size of 23 bytes"},
        {huge, "the key count 2130706434 does not match the file size of 22 bytes"},
        {negative, "the key count -2147483646 does not match the file size of 22 bytes"},
    };
    for (const Case& test : cases) {
        const TrackFileContents decoded = decode_track_file(test.bytes);
        EXPECT_EQ(decoded.error, test.error);
        EXPECT_TRUE(decoded.keys.empty());
    }
}

TEST(TrackFile, RefusesRowsThatDoNotAscend) {
    // Rows must strictly ascend, so the repeated 8 is refused just like the step back from 16 to
    // 4.
    for (const std::vector<SyncKey>& keys :
         {std::vector<SyncKey>{{8, 1, 0}, {8, 2, 0}}, std::vector<SyncKey>{{0, 1, 0}, {16, 2, 0}, {4, 3, 0}}}) {
        const TrackFileContents decoded = decode_track_file(encode_track_file(keys));
        EXPECT_NE(decoded.error.find("not after row"), std::string::npos) << decoded.error;
        EXPECT_TRUE(decoded.keys.empty());
    }
}

// Every damaged file is either refused with a message or read as keys that satisfy the format.
TEST(TrackFile, FaultInjectionNeverCrashesOrTrustsTheCount) {
    std::vector<SyncKey> keys;
    for (int32_t k = 0; k < 40; ++k) {
        keys.push_back({k * 8, static_cast<float>(k) * 0.5f, k % 4});
    }
    const std::vector<uint8_t> good = encode_track_file(keys);
    std::mt19937 random(1234);
    // 40 keys make 4 + 40 * 9 = 364 bytes. No shorter length matches the count, so each cut must
    // be refused, including the empty file.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const TrackFileContents decoded = decode_track_file(std::span(good.data(), cut));
        EXPECT_FALSE(decoded.error.empty()) << cut;
    }
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> damaged = good;
        // One to four bits are flipped in each round. The seed is fixed, so a failing round comes
        // back on the next run.
        const int flips = 1 + round % 4;
        for (int f = 0; f < flips; ++f) {
            damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        const TrackFileContents decoded = decode_track_file(damaged);
        // A flip in a value or a row can still leave a valid file, so acceptance is allowed as
        // long as the size, the keys and the order of rows hold.
        if (decoded.error.empty()) {
            ASSERT_EQ(damaged.size(), 4 + 9 * decoded.keys.size());
            for (size_t k = 0; k < decoded.keys.size(); ++k) {
                ASSERT_EQ(key_fault(decoded.keys[k]), "");
                ASSERT_TRUE(k == 0 || decoded.keys[k - 1].row < decoded.keys[k].row);
            }
        } else {
            ASSERT_TRUE(decoded.keys.empty());
        }
    }
}

}  // namespace
