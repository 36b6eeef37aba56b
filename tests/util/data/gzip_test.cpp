/*
 * Tests gzip decompression at two levels. The lower tests pass bytes made by gzip_of straight to
 * gunzip and check the result or the GzipError text, including cut, flipped and mislabelled input.
 * The upper ones write such bytes to files and call DataFile::load_gzip, which adds recording,
 * pack lookup and screen updates, and is stricter about what it accepts. A missing file throws
 * there, whereas unusable contents end the program, so those cases run as death tests.
 */
#include "util/data/gzip_reader.h"

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/data/data.h"
#include "util/data/data_fixture.h"

namespace {

using GzipLoadDeathTest = DataFileTest;
using GzipLoadTest = DataFileTest;

std::vector<uint8_t> gzip_of(const std::vector<uint8_t>& plain) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, plain.size()) + 32);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // One call with Z_FINISH reaches Z_STREAM_END only if the output has room for everything,
    // which is why the buffer is sized with deflateBound().
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The values run from 120 to 126, all three digits, so the 200 lines have 41 bytes each and the
// text has 8200. That is well above the 1000-byte limit used below, and repetitive enough to
// compress well.
std::vector<uint8_t> sample_text() {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "<Ableton><Tempo Value=\"" + std::to_string(120 + i % 7) + "\"/></Ableton>\r\n";
    }
    return bytes_of(text);
}

// Returns "" when the data decompresses without a GzipError. The limit is a parameter so that
// tests can set it near the real size.
std::string gzip_error_of(std::span<const uint8_t> compressed, size_t maxBytes = kMaxGzipBytes) {
    try {
        gunzip(compressed, maxBytes);
    } catch (const GzipError& error) {
        return error.what();
    }
    return "";
}

TEST(Gunzip, DecompressesOneOrSeveralMembersAndIgnoresTrailingBytes) {
    const std::vector<uint8_t> text = sample_text();
    // Two complete gzip members back to back decompress to their contents joined. Zero bytes after
    // the last member are not an error.
    std::vector<uint8_t> two = gzip_of(text);
    const std::vector<uint8_t> second = gzip_of(bytes_of("tail"));
    two.insert(two.end(), second.begin(), second.end());

    std::vector<uint8_t> expected = text;
    expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
    EXPECT_EQ(gunzip(gzip_of(text)), text);
    EXPECT_EQ(gunzip(two), expected);

    std::vector<uint8_t> padded = gzip_of(text);
    padded.insert(padded.end(), 5, 0);
    EXPECT_EQ(gunzip(padded), text);
    EXPECT_EQ(gunzip(gzip_of({})), std::vector<uint8_t>{});
    EXPECT_EQ(gzip_trailer_size(gzip_of(text)), text.size());
}

TEST(Gunzip, RefusesWhatIsNotCompleteGzipData) {
    const std::vector<uint8_t> good = gzip_of(sample_text());
    EXPECT_EQ(gzip_error_of({}), "the data is not gzip-compressed");
    EXPECT_EQ(gzip_error_of(bytes_of("<xml/>")), "the data is not gzip-compressed");
    EXPECT_EQ(gzip_error_of(std::span(good).first(good.size() - 1)), "the compressed data ends early");
    EXPECT_EQ(gzip_error_of(good, 1000), "the data decompresses to more than 1000 bytes");
    // The limit is inclusive: 8200 bytes pass with a limit of 8200.
    EXPECT_EQ(gzip_error_of(good, sample_text().size()), "");

    std::vector<uint8_t> badSize = good;
    // The trailer stores the size low byte first, so the last byte is the highest and its top bit
    // stands for 2147483648.
    badSize[badSize.size() - 1] ^= 0x80;  // trailer claims 2 GiB more
    EXPECT_EQ(gzip_error_of(badSize), "incorrect length check");
}

TEST(GunzipFaults, EveryTruncationFlipAndLyingTrailerGivesAClearError) {
    const std::vector<uint8_t> plain = sample_text();
    const std::vector<uint8_t> good = gzip_of(plain);

    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_NE(gzip_error_of(std::span(good).first(length)), "") << "truncated to " << length;
    }
    // Header fields outside the checksums (time, flags of the compressor, system) may change freely;
    // anything else that changes must be refused, never returned altered.
    for (size_t at = 0; at < good.size(); ++at) {
        for (const uint8_t mask : {0x01, 0x10, 0x80, 0xff}) {
            std::vector<uint8_t> flipped = good;
            flipped[at] ^= mask;
            try {
                // A flip that is accepted must give back the exact text. The changed byte is then
                // one that does not affect the contents.
                EXPECT_EQ(gunzip(flipped), plain) << "byte " << at << " mask " << int(mask);
            } catch (const GzipError& error) {
                EXPECT_NE(std::string(error.what()), "");
            }
        }
    }
    for (const uint32_t claimed : {0u, 1u, 0x7fffffffu, 0xffffffffu}) {
        std::vector<uint8_t> lying = good;
        for (int i = 0; i < 4; ++i) {
            // Overwrites the size field and leaves the checksum before it intact, so the length
            // check is what fails. None of the claimed values equals 8200.
            lying[lying.size() - 4 + i] = static_cast<uint8_t>(claimed >> (8 * i));
        }
        EXPECT_EQ(gzip_error_of(lying), "incorrect length check") << claimed;
    }
}

TEST_F(GzipLoadTest, LoadsDecompressedBytesAndRecordsThemInPackWriteMode) {
    const std::vector<uint8_t> text = sample_text();
    write_file("live/set.als", gzip_of(text));
    std::vector<uint8_t> expected = text;
    // With true as the last argument the loader appends a zero byte, and the recorded entry
    // includes it.
    expected.push_back(0);

    EXPECT_EQ(DataFile::load_gzip("live\\set.als", "rb", true), expected);
    EXPECT_EQ(pump_calls(), 1);

    g_dataFileMode = 2;
    EXPECT_EQ(DataFile::load_gzip("live/set.als", "rb", true), expected);
    ASSERT_EQ(DataFile::entries().size(), 1u);
    EXPECT_EQ(DataFile::entries()[0].data, expected);
    EXPECT_EQ(pump_calls(), 2);

    // A duplicate is always announced, also after loading is done, and does not drive the screen.
    DataFile::init_finished();
    testing::internal::CaptureStdout();
    // With false the zero byte is left out of the result. The skipped duplicate does not replace
    // the recorded entry, which still ends in zero.
    EXPECT_EQ(DataFile::load_gzip("live/set.als", "rb", false), text);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[DATA] Skipping duplicate entry for live/set.als\n"),
              std::string::npos);

    g_dataFileMode = 1;
    // Served from the entry recorded above. The stored bytes come back as they are, so the zero
    // byte is there although false is passed.
    EXPECT_EQ(DataFile::load_gzip("live/set.als", "rb", false), expected);
    EXPECT_TRUE(DataFile::entries()[0].used);
}

TEST_F(GzipLoadTest, MissingFileThrows) {
    try {
        DataFile::load_gzip("none.als", "rb", true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not open file none.als");
    }
    // The failure comes before the screen is driven.
    EXPECT_EQ(pump_calls(), 0);
}

TEST_F(GzipLoadDeathTest, BrokenInputsEndTheProgramWithTheirMessages) {
    const std::vector<uint8_t> good = gzip_of(sample_text());
    write_file("empty.als", "");
    // Valid gzip data that decompresses to nothing; the loader treats it like an empty file.
    write_file("nothing.als", gzip_of({}));
    write_file("plain.als", "<xml/>");
    // Removes the 8-byte trailer and the last byte of the compressed data, so the stream itself is
    // incomplete.
    write_file("cut.als", std::vector<uint8_t>(good.begin(), good.end() - 9));
    std::vector<uint8_t> two = gzip_of(bytes_of("first"));
    const std::vector<uint8_t> second = gzip_of(bytes_of("second"));
    // "first" and "second" make 11 bytes together, while the last trailer states 6. gunzip accepts
    // such data, but the loader compares the two numbers and stops.
    two.insert(two.end(), second.begin(), second.end());
    write_file("two.als", two);

    EXPECT_EXIT(DataFile::load_gzip("empty.als", "rb", true), testing::ExitedWithCode(1),
                "Something went wrong reading from empty\\.als we got return value 0");
    EXPECT_EXIT(DataFile::load_gzip("nothing.als", "rb", true), testing::ExitedWithCode(1),
                "Something went wrong reading from nothing\\.als we got return value 0");
    EXPECT_EXIT(DataFile::load_gzip("plain.als", "rb", true), testing::ExitedWithCode(1),
                "Failed to decompress plain\\.als: the data is not gzip-compressed");
    EXPECT_EXIT(DataFile::load_gzip("cut.als", "rb", true), testing::ExitedWithCode(1),
                "Failed to decompress cut\\.als: the compressed data ends early");
    // Several members decompress whole, but the last trailer then counts only the last one.
    EXPECT_EXIT(DataFile::load_gzip("two.als", "rb", true), testing::ExitedWithCode(1),
                "\\[TODO/FIXME\\] \\(gzip\\) flength of 6 does not match 11");
}

}  // namespace
