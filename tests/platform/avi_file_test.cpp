/*
 * Writes small AVI files through AviFile and reads them back with a strict parser of its own.
 * Cursor walks nested chunks and throws when one runs past its parent; parse_avi() uses it to
 * collect headers, chunks and index into a ParsedAvi, which the tests compare with what they
 * wrote. A stream is added, then given its format, then written at rising sample positions, and
 * finish() or the destructor completes the file. The format structures are also checked alone,
 * byte by byte.
 */
#include "platform/avi/avi_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/avi/le_bytes.h"
#include "support/temp_dir.h"

namespace {

using namespace platform::avi;

// The lowest byte is the first character, matching the byte order in the file: 0x46464952 gives
// "RIFF".
std::string code_text(uint32_t code) {
    std::string text(4, ' ');
    for (size_t i = 0; i < 4; ++i) {
        text[i] = static_cast<char>(code >> (8 * i));
    }
    return text;
}

// What a strict reader finds in a finished file; every size and offset is checked on the way.
struct ParsedAvi {
    // Filled from one "strl" list: numbers from "strh", the raw format bytes from "strf" and the
    // name from "strn". A part that is absent keeps its default.
    struct Stream {
        std::string type;
        std::string handler;
        uint32_t scale = 0;
        uint32_t rate = 0;
        uint32_t length = 0;
        uint32_t sampleSize = 0;
        uint32_t suggestedBufferSize = 0;
        std::vector<uint8_t> format;
        std::string name;
    };
    // A chunk of the "movi" list, in file order. The size leaves out the 8-byte header and any
    // padding byte.
    struct Chunk {
        std::string id;
        uint64_t offset = 0;  // of the chunk header in the file
        uint32_t size = 0;
    };
    // The offset here counts from the "movi" code, while Chunk::offset counts from the start of
    // the file; moviCode must be added before the two are compared.
    struct IndexEntry {
        std::string id;
        uint32_t flags = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    uint32_t microSecondsPerFrame = 0;
    uint32_t flags = 0;
    uint32_t totalFrames = 0;
    uint32_t streamCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t moviCode = 0;  // offset of the "movi" code
    std::vector<Stream> streams;
    std::vector<Chunk> chunks;
    std::vector<IndexEntry> index;
};

// A file that cannot be read gives no bytes, and parse_avi() then throws at its first number.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads little-endian numbers from the bytes between at_ and end_. It refers to the vector without
// copying it, so the vector must outlive the cursor and every cursor made from it.
class Cursor {
public:
    Cursor(const std::vector<uint8_t>& bytes, uint64_t at, uint64_t end) : bytes_(bytes), at_(at), end_(end) {}
    // Not a test for equality, because the padding of an odd last chunk can carry at_ one byte
    // past end_.
    bool done() const { return at_ >= end_; }
    uint64_t at() const { return at_; }
    uint32_t u32() {
        if (at_ + 4 > end_) {
            throw std::runtime_error("read past the end of a chunk");
        }
        const uint32_t value = load_u32(&bytes_[at_]);
        at_ += 4;
        return value;
    }
    uint16_t u16() {
        if (at_ + 2 > end_) {
            throw std::runtime_error("read past the end of a chunk");
        }
        const uint16_t value = load_u16(&bytes_[at_]);
        at_ += 2;
        return value;
    }
    // The next chunk: its id, and a cursor over its data; the cursor moves past its padding.
    std::pair<std::string, Cursor> chunk() {
        const std::string id = code_text(u32());
        const uint32_t size = u32();
        // The sum is 64 bits wide, so a size close to the 32-bit limit cannot wrap around and
        // pass.
        if (at_ + size > end_) {
            throw std::runtime_error("chunk " + id + " runs past its parent");
        }
        Cursor inner(bytes_, at_, at_ + size);
        // Chunks start at even offsets, so a size of 3 moves the cursor by 4. The inner cursor
        // still covers 3 bytes.
        at_ += size + (size & 1);
        return {id, inner};
    }
    // Copies what is left without moving the cursor.
    std::vector<uint8_t> rest() const { return {bytes_.begin() + at_, bytes_.begin() + end_}; }
    uint64_t size() const { return end_ - at_; }

private:
    const std::vector<uint8_t>& bytes_;
    uint64_t at_;
    uint64_t end_;
};

// Throws on anything it does not expect, which fails the calling test. Only "hdrl" and "movi"
// lists, "idx1" and "JUNK" are accepted at the top level.
ParsedAvi parse_avi(const std::vector<uint8_t>& bytes) {
    ParsedAvi avi;
    Cursor file(bytes, 0, bytes.size());
    auto [riffId, riff] = file.chunk();
    // chunk() has already moved the file cursor past the RIFF chunk, so done() proves that nothing
    // follows it. Reading the form code also places riff on its first child.
    if (riffId != "RIFF" || !file.done() || code_text(riff.u32()) != "AVI ") {
        throw std::runtime_error("not one RIFF AVI form filling the file");
    }
    while (!riff.done()) {
        auto [id, chunk] = riff.chunk();
        // Only a list has a type code before its children, so only then are four bytes consumed.
        const std::string listType = id == "LIST" ? code_text(chunk.u32()) : "";
        if (listType == "hdrl") {
            while (!chunk.done()) {
                auto [innerId, inner] = chunk.chunk();
                if (innerId == "avih") {
                    avi.microSecondsPerFrame = inner.u32();
                    // Fields that no test needs are read and dropped to keep the cursor in step.
                    // Here they are the maximum data rate and the padding granularity.
                    inner.u32();
                    inner.u32();
                    avi.flags = inner.u32();
                    avi.totalFrames = inner.u32();
                    inner.u32();
                    avi.streamCount = inner.u32();
                    inner.u32();
                    avi.width = inner.u32();
                    avi.height = inner.u32();
                    // The reserved words at the end of the header can stay unread, since chunk is
                    // already past it.
                    continue;
                }
                // Apart from the main header, only stream lists may appear here. The check also
                // consumes the list type.
                if (innerId != "LIST" || code_text(inner.u32()) != "strl") {
                    throw std::runtime_error("unexpected " + innerId + " in hdrl");
                }
                ParsedAvi::Stream stream;
                while (!inner.done()) {
                    auto [streamId, data] = inner.chunk();
                    if (streamId == "strh") {
                        stream.type = code_text(data.u32());
                        stream.handler = code_text(data.u32());
                        // Skips flags, priority, language and initial frames; priority and
                        // language are 16 bits each.
                        data.u32();
                        data.u16();
                        data.u16();
                        data.u32();
                        stream.scale = data.u32();
                        stream.rate = data.u32();
                        // Skips the start time; further down, the quality is skipped in the same
                        // way.
                        data.u32();
                        stream.length = data.u32();
                        stream.suggestedBufferSize = data.u32();
                        data.u32();
                        stream.sampleSize = data.u32();
                    } else if (streamId == "strf") {
                        stream.format = data.rest();
                    } else if (streamId == "strn") {
                        const std::vector<uint8_t> name = data.rest();
                        stream.name.assign(name.begin(), name.end());
                        // Cuts the name at its terminating zero. Without one, find() gives npos
                        // and resize() throws, so an unterminated name fails the test.
                        stream.name.resize(stream.name.find('\0'));
                    }
                }
                avi.streams.push_back(stream);
            }
        } else if (listType == "movi") {
            // The list type has just been read, so the code itself begins four bytes back.
            avi.moviCode = chunk.at() - 4;
            while (!chunk.done()) {
                // Taken before chunk() moves on, so that it points at the chunk's header.
                const uint64_t offset = chunk.at();
                auto [chunkId, data] = chunk.chunk();
                avi.chunks.push_back({chunkId, offset, static_cast<uint32_t>(data.size())});
            }
        } else if (id == "idx1") {
            // Entries are 16 bytes long; a partial one at the end makes u32() throw.
            while (!chunk.done()) {
                ParsedAvi::IndexEntry entry;
                entry.id = code_text(chunk.u32());
                entry.flags = chunk.u32();
                entry.offset = chunk.u32();
                entry.size = chunk.u32();
                avi.index.push_back(entry);
            }
        } else if (id != "JUNK") {
            throw std::runtime_error("unexpected chunk " + id);
        }
    }
    return avi;
}

ParsedAvi parse_file(const std::string& path) { return parse_avi(read_file(path)); }

// The rate over the scale gives 300000 / 10000 = 30 frames a second. The frame rectangle is left
// unset, for the writer to fill from the format.
StreamHeader video_header() {
    StreamHeader header;
    header.type = kVideoStream;
    header.handler = kUncompressedVideo;
    header.scale = 10000;
    header.rate = 300000;
    header.name = "Video";
    return header;
}

// One sample is a block of blockAlign bytes covering all channels, so the rate counts blocks per
// second. A blockAlign of 0 serves to build a header that must be refused.
StreamHeader audio_header(uint32_t rate, uint32_t blockAlign) {
    StreamHeader header;
    header.type = kAudioStream;
    header.scale = 1;
    header.rate = rate;
    header.sampleSize = blockAlign;
    header.name = "Audio";
    return header;
}

// A 6 x 2 frame: rows of 18 bytes padded to 20.
constexpr int32_t kWidth = 6;
constexpr int32_t kHeight = 2;
constexpr uint32_t kFrameBytes = 40;

// A frame filled with one value, so a test can tell which frame it finds in the file.
std::vector<uint8_t> frame_of(uint8_t value) { return std::vector<uint8_t>(kFrameBytes, value); }

class AviFileTest : public ::testing::Test {
protected:
    // Must be declared before path, whose initializer uses it.
    ScopedTempDir dir{"avi-file-test"};
    std::string path = dir.file("test.avi");

    // Opens a file with a video stream (number 0) whose format is set.
    std::unique_ptr<AviFile> video_file(uint64_t maxFileSize = AviFile::kMaxFileSize) {
        auto file = AviFile::create(path, maxFileSize);
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(file->add_stream(video_header()), 0);
        EXPECT_TRUE(file->set_format(0, BitmapInfoHeader::bottom_up_24bit(kWidth, kHeight).bytes()));
        return file;
    }
};

TEST(AviFormats, DibRowsArePaddedToFourBytes) {
    struct Case {
        int32_t width;
        int32_t height;
        uint32_t stride;
        uint32_t image;
    };
    // A row takes width * 3 bytes rounded up to four: 1366 gives 4098, then 4100. Sizes that are
    // zero, negative or too large for 32 bits give 0. At 65536 x 65536 the stride of 196608 still
    // fits but the image does not, so only the image size is 0.
    for (const Case& c : {Case{4, 2, 12, 24}, Case{1, 1, 4, 4}, Case{1366, 768, 4100, 4100 * 768},
                          Case{1920, 1080, 5760, 5760 * 1080}, Case{0, 5, 0, 0}, Case{5, 0, 4 * 4, 0},
                          Case{-3, 5, 0, 0}, Case{0x7fffffff, 2, 0, 0}, Case{65536, 65536, 196608, 0}}) {
        EXPECT_EQ(dib_row_stride(c.width), c.stride) << c.width;
        EXPECT_EQ(dib_image_size(c.width, c.height), c.image) << c.width << " x " << c.height;
    }
}

TEST(AviFormats, FormatsHaveTheirStoredLayout) {
    const auto bitmap = BitmapInfoHeader::bottom_up_24bit(1366, 768).bytes();
    EXPECT_EQ(load_u32(&bitmap[0]), 40u);
    EXPECT_EQ(load_u32(&bitmap[4]), 1366u);
    EXPECT_EQ(load_u32(&bitmap[8]), 768u);
    EXPECT_EQ(load_u16(&bitmap[12]), 1u);
    EXPECT_EQ(load_u16(&bitmap[14]), 24u);
    EXPECT_EQ(load_u32(&bitmap[16]), 0u);
    // The stored image size includes the row padding: 4100 bytes a row, not 4098.
    EXPECT_EQ(load_u32(&bitmap[20]), 4100u * 768u);
    EXPECT_EQ(BitmapInfoHeader::from_bytes(bitmap).sizeImage, 4100u * 768u);

    const WaveFormat pcm = WaveFormat::pcm16(2, 44100);
    const auto wave = pcm.bytes();
    // Each number is stored low byte first: format 1, 2 channels, 44100 as 44 ac 00 00, 176400
    // bytes a second as 10 b1 02 00, blocks of 4 bytes, 16 bits, and a zero size for extra data,
    // 18 bytes in all.
    const std::vector<uint8_t> expected = {1, 0, 2, 0, 0x44, 0xac, 0, 0, 0x10, 0xb1, 0x02, 0, 4, 0, 16, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(wave.begin(), wave.end()), expected);
    EXPECT_EQ(WaveFormat::from_bytes(wave), pcm);
    EXPECT_TRUE(pcm.is_consistent_pcm());
    // Two channels of 16 bits need blocks of 4 bytes, so 2 contradicts the other fields.
    WaveFormat wrongAlign = pcm;
    wrongAlign.blockAlign = 2;
    EXPECT_FALSE(wrongAlign.is_consistent_pcm());
    EXPECT_FALSE(WaveFormat{}.is_consistent_pcm());
}

TEST_F(AviFileTest, WritesInterleavedStreamsThatAStrictReaderAccepts) {
    auto file = video_file();
    // write() returns the bytes added to the file: the 8-byte chunk header and the data.
    EXPECT_EQ(file->write(0, 0, 1, frame_of(1), true), 8u + kFrameBytes);
    // The audio stream comes after the first frame, as it does in a capture.
    ASSERT_EQ(file->add_stream(audio_header(8000, 4)), 1);
    ASSERT_TRUE(file->set_format(1, WaveFormat::pcm16(2, 8000).bytes()));
    EXPECT_EQ(file->write(1, 0, 3, std::vector<uint8_t>(12, 2), true), 8u + 12u);
    EXPECT_EQ(file->write(0, 1, 1, frame_of(3), true), 8u + kFrameBytes);
    // Starts at sample 3 because the first audio write covered samples 0 to 2.
    EXPECT_EQ(file->write(1, 3, 2, std::vector<uint8_t>(8, 4), true), 8u + 8u);
    EXPECT_EQ(file->stream_length(0), 2);
    EXPECT_EQ(file->stream_length(1), 5);
    // Asked for before finish(), so the promised size can be compared with the real one.
    const uint64_t expectedSize = file->finished_size();
    ASSERT_TRUE(file->finish());
    // Finishing twice succeeds, and the size check below shows that the file did not grow.
    EXPECT_TRUE(file->finish());

    const std::vector<uint8_t> bytes = read_file(path);
    ASSERT_EQ(bytes.size(), expectedSize);
    const ParsedAvi avi = parse_avi(bytes);
    // One frame lasts 1000000 * 10000 / 300000 microseconds, with the fraction dropped.
    EXPECT_EQ(avi.microSecondsPerFrame, 33333u);
    // In the main header this bit says that the file has an index.
    EXPECT_EQ(avi.flags & 0x10, 0x10u);
    EXPECT_EQ(avi.totalFrames, 2u);
    EXPECT_EQ(avi.streamCount, 2u);
    // The empty frame rectangle of the video header was taken from its bitmap format.
    EXPECT_EQ(avi.width, 6u);
    EXPECT_EQ(avi.height, 2u);
    ASSERT_EQ(avi.streams.size(), 2u);
    EXPECT_EQ(avi.streams[0].type, "vids");
    EXPECT_EQ(avi.streams[0].handler, "DIB ");
    EXPECT_EQ(avi.streams[0].scale, 10000u);
    EXPECT_EQ(avi.streams[0].rate, 300000u);
    EXPECT_EQ(avi.streams[0].length, 2u);
    // The size of the largest chunk's data, without the chunk header.
    EXPECT_EQ(avi.streams[0].suggestedBufferSize, kFrameBytes);
    EXPECT_EQ(avi.streams[0].format.size(), 40u);
    EXPECT_EQ(avi.streams[0].name, "Video");
    EXPECT_EQ(avi.streams[1].type, "auds");
    EXPECT_EQ(avi.streams[1].length, 5u);
    EXPECT_EQ(avi.streams[1].sampleSize, 4u);
    EXPECT_EQ(avi.streams[1].format.size(), 18u);
    EXPECT_EQ(avi.streams[1].name, "Audio");

    // Samples start at 2048; every index entry points at its chunk, relative to the "movi" code.
    EXPECT_EQ(avi.moviCode, 2044u);
    ASSERT_EQ(avi.chunks.size(), 4u);
    EXPECT_EQ(avi.chunks[0].offset, 2048u);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"00db", kFrameBytes}, {"01wb", 12}, {"00db", kFrameBytes}, {"01wb", 8}};
    ASSERT_EQ(avi.index.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(avi.chunks[i].id, expected[i].first);
        EXPECT_EQ(avi.chunks[i].size, expected[i].second);
        EXPECT_EQ(avi.index[i].id, expected[i].first);
        EXPECT_EQ(avi.index[i].size, expected[i].second);
        // In an index entry the same bit value marks a key frame.
        EXPECT_EQ(avi.index[i].flags, 0x10u);
        EXPECT_EQ(avi.moviCode + avi.index[i].offset, avi.chunks[i].offset);
    }
    // The third chunk is the second video frame, which was filled with 3; its data begins after
    // the 8-byte header.
    EXPECT_EQ(bytes[avi.chunks[2].offset + 8], 3);
}

TEST_F(AviFileTest, FillsGapsAndRefusesRewrites) {
    auto file = video_file();
    ASSERT_EQ(file->add_stream(audio_header(8000, 4)), 1);
    ASSERT_TRUE(file->set_format(1, WaveFormat::pcm16(2, 8000).bytes()));
    EXPECT_GT(file->write(0, 0, 1, frame_of(1), true), 0u);
    // Two frames missing: two empty chunks, then the frame.
    EXPECT_EQ(file->write(0, 3, 1, frame_of(2), true), 8u + 8u + 8u + kFrameBytes);
    // Frame 2 was already stored as an empty chunk when the gap was filled, so it can no longer be
    // written.
    EXPECT_EQ(file->write(0, 2, 1, frame_of(3), true), 0u);
    // Audio that starts late gets silence before it.
    EXPECT_EQ(file->write(1, 2, 1, std::vector<uint8_t>(4, 9), true), 8u + 8u + 8u + 4u);
    // Filled gaps count towards the length: frames 0 to 3 make 4, and two silent samples plus one
    // written make 3.
    EXPECT_EQ(file->stream_length(0), 4);
    EXPECT_EQ(file->stream_length(1), 3);
    ASSERT_TRUE(file->finish());

    const std::vector<uint8_t> bytes = read_file(path);
    const ParsedAvi avi = parse_avi(bytes);
    ASSERT_EQ(avi.chunks.size(), 6u);
    // In writing order: a frame, two empty chunks for the gap, a frame, 8 bytes of silence for two
    // samples, and the late sample.
    const std::vector<uint32_t> sizes = {kFrameBytes, 0, 0, kFrameBytes, 8, 4};
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(avi.chunks[i].size, sizes[i]) << i;
    }
    EXPECT_EQ(avi.index[1].flags, 0u);  // an empty frame is no key frame
    EXPECT_EQ(avi.streams[0].length, 4u);
    EXPECT_EQ(avi.streams[1].length, 3u);
    // For 16-bit PCM, silence is all zeros.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(bytes[avi.chunks[4].offset + 8 + i], 0);
    }
}

TEST_F(AviFileTest, PadsOddChunksToEvenOffsets) {
    auto file = video_file();
    // The padding byte counts in the returned size but not in the size stored in the chunk.
    EXPECT_EQ(file->write(0, 0, 1, std::vector<uint8_t>(3, 7), true), 8u + 4u);
    EXPECT_GT(file->write(0, 1, 1, frame_of(1), true), 0u);
    ASSERT_TRUE(file->finish());
    const ParsedAvi avi = parse_file(path);
    ASSERT_EQ(avi.chunks.size(), 2u);
    EXPECT_EQ(avi.chunks[0].size, 3u);
    // The first chunk takes 8 + 3 + 1 = 12 bytes.
    EXPECT_EQ(avi.chunks[1].offset, 2048u + 12u);
    EXPECT_EQ(avi.moviCode + avi.index[1].offset, avi.chunks[1].offset);
}

TEST_F(AviFileTest, RefusesInvalidStreamsFormatsAndWrites) {
    auto file = video_file();
    StreamHeader noScale = video_header();
    noScale.scale = 0;
    StreamHeader noRate = video_header();
    noRate.rate = 0;
    StreamHeader audioWithoutSampleSize = audio_header(8000, 0);
    StreamHeader hugeName = video_header();
    // Too long for the header space, which ends where the samples start, at 2048.
    hugeName.name = std::string(3000, 'n');
    for (const StreamHeader& header : {noScale, noRate, audioWithoutSampleSize, hugeName}) {
        // A refused header uses up no stream number: the next good stream still becomes number 1.
        EXPECT_EQ(file->add_stream(header), -1);
    }
    EXPECT_EQ(file->stream_count(), 1);

    // A second format, a format that does not fit the header space, an unknown stream.
    EXPECT_FALSE(file->set_format(0, BitmapInfoHeader::bottom_up_24bit(2, 2).bytes()));
    ASSERT_EQ(file->add_stream(audio_header(8000, 4)), 1);
    // The refusal leaves the stream without a format, so a fitting one can still be set below.
    EXPECT_FALSE(file->set_format(1, std::vector<uint8_t>(4000, 0)));
    EXPECT_FALSE(file->set_format(5, WaveFormat::pcm16(2, 8000).bytes()));
    // Samples before the format, of the wrong size, several frames in one chunk, unknown streams.
    EXPECT_EQ(file->write(1, 0, 1, std::vector<uint8_t>(4, 0), true), 0u);
    ASSERT_TRUE(file->set_format(1, WaveFormat::pcm16(2, 8000).bytes()));
    // Two samples need 8 bytes, and only 4 are given.
    EXPECT_EQ(file->write(1, 0, 2, std::vector<uint8_t>(4, 0), true), 0u);
    EXPECT_EQ(file->write(1, 0, 0, {}, true), 0u);
    EXPECT_EQ(file->write(0, 0, 2, frame_of(1), true), 0u);
    EXPECT_EQ(file->write(2, 0, 1, frame_of(1), true), 0u);
    EXPECT_EQ(file->write(-1, 0, 1, frame_of(1), true), 0u);
    // The position after this sample would go past the largest int32_t.
    EXPECT_EQ(file->write(1, 0x7fffffff, 1, std::vector<uint8_t>(4, 0), true), 0u);
    EXPECT_EQ(file->stream_length(0), 0);
    EXPECT_EQ(file->stream_length(1), 0);

    // A file without any samples can still be finished and read.
    ASSERT_TRUE(file->finish());
    EXPECT_EQ(file->add_stream(video_header()), -1);
    EXPECT_EQ(file->write(0, 0, 1, frame_of(1), true), 0u);
    const ParsedAvi avi = parse_file(path);
    EXPECT_TRUE(avi.chunks.empty());
    EXPECT_EQ(avi.streams.size(), 2u);
}

TEST_F(AviFileTest, StopsAtItsSizeLimitAndStaysValid) {
    // Room for exactly three frames and their index entries.
    const uint64_t limit = AviFile::kHeaderSpace + 3 * (8 + kFrameBytes) + 8 + 3 * 16;
    auto file = video_file(limit);
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_GT(file->write(0, frame, 1, frame_of(1), true), 0u) << frame;
    }
    // The three frames fill the file to the byte. A fourth would need 48 bytes for its chunk and
    // 16 for its index entry.
    EXPECT_EQ(file->write(0, 3, 1, frame_of(1), true), 0u);
    // The size already includes the index, which is what lets write() stop in time.
    EXPECT_EQ(file->finished_size(), limit);
    ASSERT_TRUE(file->finish());
    EXPECT_EQ(std::filesystem::file_size(path), limit);
    EXPECT_EQ(parse_file(path).totalFrames, 3u);
}

TEST_F(AviFileTest, EachCheckpointLeavesAWholeFileOnDisk) {
    auto file = video_file();
    for (int32_t frame = 0; frame < 5; ++frame) {
        ASSERT_GT(file->write(0, frame, 1, frame_of(static_cast<uint8_t>(frame)), true), 0u);
        // Frames follow the first checkpoint, so its index must give way to them and the second
        // checkpoint must write a complete new one.
        if (frame == 1 || frame == 4) {
            ASSERT_TRUE(file->checkpoint());
            // The file as it is now, before any finish: headers, chunks and index agree.
            const ParsedAvi avi = parse_file(path);
            EXPECT_EQ(avi.totalFrames, static_cast<uint32_t>(frame + 1));
            EXPECT_EQ(avi.streams[0].length, static_cast<uint32_t>(frame + 1));
            EXPECT_EQ(avi.chunks.size(), static_cast<size_t>(frame + 1));
            EXPECT_EQ(avi.index.size(), static_cast<size_t>(frame + 1));
        }
    }
    ASSERT_TRUE(file->finish());
    // Once finished, the file takes no more checkpoints, and the refusal leaves its content as it
    // was.
    EXPECT_FALSE(file->checkpoint());
    EXPECT_EQ(parse_file(path).totalFrames, 5u);
}

TEST_F(AviFileTest, AnUnfinishedFileIsFinishedWhenDestroyed) {
    {
        auto file = video_file();
        EXPECT_GT(file->write(0, 0, 1, frame_of(1), true), 0u);
    }
    // Read only after the block above has ended, since the destructor is what completes the file
    // there.
    EXPECT_EQ(parse_file(path).totalFrames, 1u);
}

TEST_F(AviFileTest, CannotBeCreatedInAMissingFolder) {
    // The parent folder is not created on the way; the caller gets a null pointer and no
    // exception.
    EXPECT_EQ(AviFile::create(dir.file("missing/test.avi")), nullptr);
}

}  // namespace
