/*
 * Checks the byte layout of data packs and the way packs are written, read, refused and exported.
 * Small builders assemble pack bytes by hand, so decoding is tested on input the writer did not
 * produce and writing is compared with bytes built here. Format tests call the decoder directly
 * and compare exception texts, while the fixture tests go through DataFile, whose behaviour
 * depends on g_dataFileMode: 2 records loads and writes a pack, 1 reads one. That mode and the
 * entry list are shared state, so a test sets the mode before loading, writing or reading.
 * Failures that end the process are checked with EXPECT_EXIT, which runs the call in a child and
 * leaves the parent's state as it was.
 */
#include "util/data/data_pack.h"

#include <zlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/data/data.h"
#include "util/data/data_fixture.h"
#include "util/data/export_name.h"

namespace {

using namespace std::string_literals;
using DataPackTest = DataFileTest;
using DataPackDeathTest = DataFileTest;

// Joins the parts in the order given. An empty part adds nothing, which is how a chunk with no
// name or no data is built.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Stores the low byte first whatever the host's byte order, so 48 becomes 48, 0, 0, 0 and the
// expected files are the same on each machine.
std::vector<uint8_t> u32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> zlib_of(const std::vector<uint8_t>& bytes) {
    // compress() needs the buffer's capacity in length and replaces it with the number of bytes it
    // wrote. Starting from compressBound() means the output cannot run out of room, and the later
    // resize drops the unused tail, which would otherwise count as bytes after the stream.
    uLongf length = compressBound(bytes.size());
    std::vector<uint8_t> out(length);
    EXPECT_EQ(compress(out.data(), &length, bytes.data(), bytes.size()), Z_OK);
    out.resize(length);
    return out;
}

// Builds the 24 bytes before the compressed stream: 18 of magic text, a major and a minor version
// byte, and the size of the chunks once decompressed. The size is a parameter so that tests can
// state a false one.
std::vector<uint8_t> header_of(uint32_t statedSize) {
    return concat({bytes_of("Brumvale Data File"), {2, 0}, u32(statedSize)});
}

// A pack of any chunk stream, stating its true size unless told otherwise.
std::vector<uint8_t> pack_of(const std::vector<uint8_t>& chunks) {
    return concat({header_of(static_cast<uint32_t>(chunks.size())), zlib_of(chunks)});
}

// A chunk is a 6-byte tag, two 32-bit lengths, then the name and the data with no terminator or
// padding. A chunk therefore takes 14 bytes plus both lengths, and a reader finds the next one by
// the lengths alone.
std::vector<uint8_t> chunk_of(std::string_view name, std::string_view data) {
    return concat({bytes_of("BRVDFC"), u32(static_cast<uint32_t>(name.size())), u32(static_cast<uint32_t>(data.size())),
                   bytes_of(name), bytes_of(data)});
}

// The chunks of the two-entry pack that the golden test records.
const std::vector<uint8_t> kTwoChunks = concat({bytes_of("BRVDFC"), {5, 0, 0, 0, 2, 0, 0, 0}, bytes_of("a.txt"),
                                                bytes_of("hi"), bytes_of("BRVDFC"), {10, 0, 0, 0, 3, 0, 0, 0},
                                                bytes_of("data\\b.bin"), {0, 1, 2}});

// An empty result means the file decoded without a PackError, so callers compare with "" to mean
// accepted. Other exception types are not caught and fail the test that called this.
std::string decode_error_of(const std::vector<uint8_t>& file) {
    try {
        datapack::decode(file, "data.brv");
    } catch (const datapack::PackError& error) {
        return error.what();
    }
    return "";
}

void record_two_files_and_write() {
    // The mode has to be 2 before the loads, because loading is what records the entries that
    // write() packs.
    g_dataFileMode = 2;
    write_file("a.txt", "hi");
    write_file("data/b.bin", std::vector<uint8_t>{0, 1, 2});
    DataFile::load("a.txt", "rb", false);
    // The file was created with a forward slash but is requested with a backslash. The recorded
    // name keeps the spelling of the request, as the 10-byte name in kTwoChunks shows.
    DataFile::load("data\\b.bin", "rb", false);
    DataFile::write("data.brv");
}

TEST_F(DataPackTest, WritesTheGoldenLayoutAndLogsEveryStep) {
    testing::internal::CaptureStdout();
    record_two_files_and_write();
    const std::string log = testing::internal::GetCapturedStdout();

    const std::vector<uint8_t> file = read_file("data.brv");
    // Stops the test before the iterators below step 24 bytes into a file that might be shorter
    // than its header.
    ASSERT_GT(file.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 24), concat({bytes_of("Brumvale Data File"), {2, 0, 48, 0, 0, 0}}));
    const std::vector<uint8_t> stream(file.begin() + 24, file.end());
    EXPECT_EQ(stream, zlib_of(kTwoChunks));  // zlib's own stream at the default level
    std::vector<uint8_t> inflated(kTwoChunks.size());
    // Goes in as the capacity of inflated. A stream that holds more than the expected 48 bytes
    // then makes uncompress() fail instead of writing past the buffer.
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &length, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(inflated, kTwoChunks);

    // The compressed size depends on the zlib in use, so the expected log takes it from the file
    // just written. The padding in the table right-aligns it in 9 columns, under the original
    // size: the labels are 22 and 24 characters long, so both numbers end at column 33.
    const std::string compressedSize = std::to_string(stream.size());
    const std::vector<std::string> lines = {
        "Writing datafile data.brv",
        "..file: a.txt, 2 bytes",
        "..file: data\\b.bin, 3 bytes",
        "Compressing zlib...",
        "---> zlib compressed: " + compressedSize + " bytes",
        "Done writing datafile 'data.brv' of 0.00 MB!",
        " ..original file size:         48 bytes",
        " ..compressed file size:" + std::string(9 - compressedSize.size(), ' ') + compressedSize + " bytes",
    };
    size_t from = 0;
    for (const std::string& line : lines) {
        // Each search starts at the previous match, so the lines must appear in this order, though
        // others may stand between them. The leading "] " and the newline tie the match to the end
        // of a log prefix and to the end of the line.
        const size_t at = log.find("] " + line + "\n", from);
        ASSERT_NE(at, std::string::npos) << line << "\nin\n" << log;
        from = at;
    }
    // The figures after these two labels vary with the compressed size, so just the labels are
    // looked for.
    EXPECT_NE(log.find(" ..lost in compression: "), std::string::npos);
    EXPECT_NE(log.find(" ..compression rate:    "), std::string::npos);
}

TEST_F(DataPackTest, ReadsBackWhatItWroteInRecordingOrder) {
    g_dataFileMode = 2;
    write_file("shaders/x.frag", "void main()\r\n{\r\n}\r\n");
    write_file("music/song.mp3", std::vector<uint8_t>{0xff, 0xfb, 0x90, 0x00});
    // Large enough to need far more than one small buffer. The multiplication scatters the values,
    // which begin 0, 187, 119, so a block that is lost, repeated or moved would show up in the
    // comparison.
    std::vector<uint8_t> big(300000);
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    write_file("img.raw", big);
    // The results of loading from disk are kept as the reference. Comparing with them, and not
    // with the bytes written above, covers whatever the "rt" mode and the true argument do to the
    // contents before they are recorded.
    const std::vector<uint8_t> frag = DataFile::load("shaders/x.frag", "rt", true);
    const std::vector<uint8_t> song = DataFile::load("music/song.mp3", "rb", false);
    DataFile::load("img.raw", "rb", false);
    DataFile::write("data.brv");

    // Drops the recorded entries, so what is found below must come from the pack. Removing the
    // shader folder as well means that the shader cannot be loaded from disk by mistake.
    DataFile::reset();
    std::filesystem::remove_all("shaders");
    g_dataFileMode = 1;
    DataFile::read("data.brv");
    const auto& entries = DataFile::entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "shaders/x.frag");
    EXPECT_EQ(entries[1].name, "music/song.mp3");
    EXPECT_EQ(entries[2].name, "img.raw");
    // Reading the pack does not count as using an entry. The order matters: the loads that follow
    // may set this flag.
    EXPECT_FALSE(entries[0].used);
    EXPECT_EQ(DataFile::load("shaders/x.frag", "rt", true), frag);
    EXPECT_EQ(DataFile::load("music/song.mp3", "rb", false), song);
    EXPECT_EQ(DataFile::load("img.raw", "rb", false), big);

    // The pack is read at most once per process.
    DataFile::read("data.brv");
    // A second read that appended its entries would leave six here.
    EXPECT_EQ(DataFile::entries().size(), 3u);
}

// In mode 0 a load records nothing to disk and write() creates no file. read() returns quietly
// although the pack is missing, where mode 1 would end the program.
TEST_F(DataPackTest, ReadAndWriteDoNothingOutsideTheirModes) {
    g_dataFileMode = 0;
    write_file("a.txt", "a");
    DataFile::load("a.txt", "rb", false);
    DataFile::write("data.brv");
    EXPECT_FALSE(std::filesystem::exists("data.brv"));

    DataFile::read("data.brv");  // sets the read-once flag
    // A well-formed pack with one entry, so an empty list after the mode 1 read can only come from
    // the flag set by the earlier call.
    write_file("data.brv", pack_of(chunk_of("x", "y")));
    g_dataFileMode = 1;
    DataFile::read("data.brv");
    EXPECT_TRUE(DataFile::entries().empty());
}

// A stated size of 0 is valid when the stream really decompresses to nothing, and gives no
// entries. A chunk may have no data as long as it has a name, and the chunk after it must still be
// found.
TEST(DataPackFormat, DecodesAnEmptyChunkStreamAndEmptyData) {
    EXPECT_TRUE(datapack::decode(pack_of({}), "data.brv").empty());
    const auto entries = datapack::decode(pack_of(concat({chunk_of("empty", ""), chunk_of("x", "data")})), "data.brv");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "empty");
    EXPECT_TRUE(entries[0].data.empty());
    EXPECT_EQ(entries[1].data, bytes_of("data"));
}

// One pack that must be refused. The message is compared in full, and what appears just in the
// failure output to tell the rows apart.
struct RefusalCase {
    const char* what;
    std::vector<uint8_t> file;
    std::string message;
};

TEST(DataPackFormat, RefusesEveryMalformedPackWithItsMessage) {
    const std::vector<uint8_t> good = pack_of(kTwoChunks);
    // The compressed stream without its 24-byte header, to be put behind other headers. It still
    // decompresses to 48 bytes.
    const std::vector<uint8_t> stream(good.begin() + 24, good.end());
    std::vector<uint8_t> badChecksum = good;
    // The stream ends with zlib's four checksum bytes, so changing the last one leaves the 48
    // decompressed bytes right and the checksum wrong.
    badChecksum.back() ^= 1;

    // Rows follow the decoder through header, stream and chunks. Cutting 6 bytes removes the
    // checksum and the end of the data, leaving 46 bytes, and the size mismatch is reported.
    // Cutting 2 leaves all 48, so the early end is reported. In "huge name", 4294967295 + 2 would
    // wrap to 1 in 32 bits and seem to fit the 2 bytes left, so the sum must be wider. The
    // megabyte figure 9.536743e-07 is 1 / 1048576: a finished chunk with one name byte and one
    // data byte counts as one byte, without its header.
    const RefusalCase cases[] = {
        {"empty", {}, "Negative or zero file length: 0"},
        {"short header", bytes_of("Brumvale"), "Failed to read header!"},
        {"wrong magic", bytes_of("Brumvale Data Filf\2\0"), "Unrecognized datafile header: Brumvale Data Filf"},
        {"no major", bytes_of("Brumvale Data File"), "Failed to read major version!"},
        {"no minor", concat({bytes_of("Brumvale Data File"), {2}}), "Failed to read minor version!"},
        {"version 2.1", concat({bytes_of("Brumvale Data File"), {2, 1}, u32(48), stream}),
         "Expected datafile format 2.0, got 2.1"},
        {"version 1.0", concat({bytes_of("Brumvale Data File"), {1, 0}}), "Expected datafile format 2.0, got 1.0"},
        {"no size", concat({bytes_of("Brumvale Data File"), {2, 0, 48, 0}}), "Failed to read total chunk data size!"},
        {"no stream", header_of(48), "Failed to read 0 bytes from data.brv"},
        {"size one too large", concat({header_of(49), stream}), "destLen 48 is not equal to 49, which is surprising"},
        {"size far too large", concat({header_of(0xffffffff), stream}),
         "destLen 48 is not equal to 4294967295, which is surprising"},
        {"size one too small", concat({header_of(47), stream}),
         "Failed to decompress datafile data.brv: the data runs past its stated size of 47 bytes"},
        {"size zero", concat({header_of(0), stream}),
         "Failed to decompress datafile data.brv: the data runs past its stated size of 0 bytes"},
        {"cut stream", concat({header_of(48), std::vector<uint8_t>(stream.begin(), stream.end() - 6)}),
         "destLen 46 is not equal to 48, which is surprising"},
        {"cut checksum", concat({header_of(48), std::vector<uint8_t>(stream.begin(), stream.end() - 2)}),
         "Failed to decompress datafile data.brv: the compressed data ends early"},
        {"bad checksum", badChecksum, "Failed to decompress datafile data.brv: incorrect data check"},
        {"not zlib", concat({header_of(48), bytes_of("plain chunks")}),
         "Failed to decompress datafile data.brv: incorrect header check"},
        {"trailing byte", concat({good, {0}}), "Failed to decompress datafile data.brv: 1 bytes follow the compressed data"},
        {"wrong tag", pack_of(concat({chunk_of("a", "b"), bytes_of("BRVDFX"), u32(0), u32(0)})),
         "Unrecognized chunk header: BRVDFX\nRead 1 chunks, 9.536743e-07 MB before this"},
        {"tag cut", pack_of(bytes_of("BRV")), "Unrecognized chunk header: BRV\nRead 0 chunks, 0 MB before this"},
        {"header cut", pack_of(bytes_of("BRVDFC\1")),
         "Chunk header cut off after 7 bytes at the end of the chunk stream\nRead 0 chunks, 0 MB before this"},
        {"huge name", pack_of(concat({bytes_of("BRVDFC"), u32(0xffffffff), u32(2), bytes_of("ab")})),
         "Chunk of 4294967295 name bytes and 2 data bytes runs past the end of the chunk stream (2 bytes left)\n"
         "Read 0 chunks, 0 MB before this"},
        {"huge data", pack_of(concat({chunk_of("n", "d"), bytes_of("BRVDFC"), u32(1), u32(0xfffffff0), bytes_of("xy")})),
         "Chunk of 1 name bytes and 4294967280 data bytes runs past the end of the chunk stream (2 bytes left)\n"
         "Read 1 chunks, 9.536743e-07 MB before this"},
        // Names the writer refuses.
        {"empty name", pack_of(concat({chunk_of("a", "b"), chunk_of("", "nameless")})),
         "Data filename is empty!\nRead 1 chunks, 9.536743e-07 MB before this"},
        {"zero byte in name", pack_of(chunk_of("data/a\0.txt"s, "x")),
         "Data filename data/a\\0... holds a zero byte!\nRead 0 chunks, 0 MB before this"},
        {"data one past", pack_of(concat({bytes_of("BRVDFC"), u32(1), u32(2), bytes_of("ab")})),
         "Chunk of 1 name bytes and 2 data bytes runs past the end of the chunk stream (2 bytes left)\n"
         "Read 0 chunks, 0 MB before this"},
    };
    // The label is streamed after the comparison, since the rows share one source line and a
    // failure would not otherwise say which pack it was.
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(decode_error_of(c.file), c.message) << c.what;
    }
}

TEST(DataPackFaults, EveryTruncationAndFlippedByteIsRefused) {
    const std::vector<uint8_t> good = pack_of(concat({kTwoChunks, chunk_of("third/file.txt", "some text here")}));
    // Shows that the untouched pack is accepted. Without this, a decoder that refused everything
    // would pass both loops below.
    ASSERT_EQ(decode_error_of(good), "");
    // Starts at length 0 and stops one short of the full size, so the cuts fall in the header, in
    // the compressed data and in the checksum.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_NE(decode_error_of(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(length))), "")
            << "cut to " << length;
    }
    // Every byte of the file is checked: the header directly, the stream by zlib's checks and the
    // stated size. Only the padding bits after the last compressed block may change unnoticed, and
    // then the entries come back unchanged.
    const std::vector<DataFileEntry> original = datapack::decode(good, "data.brv");
    for (size_t at = 0; at < good.size(); ++at) {
        // The first four masks flip one bit each and 0xff flips the whole byte. None is zero, so
        // the byte at this position always changes.
        for (const uint8_t mask : {0x01, 0x04, 0x20, 0x80, 0xff}) {
            // A fresh copy each time keeps the damage to a single byte; flips must not pile up
            // from one round to the next.
            std::vector<uint8_t> flipped = good;
            flipped[at] ^= mask;
            try {
                const std::vector<DataFileEntry> entries = datapack::decode(flipped, "data.brv");
                // Must stop the test on a mismatch, because the loop below indexes original with
                // the positions of entries.
                ASSERT_EQ(entries.size(), original.size()) << "byte " << at << " mask " << int(mask);
                for (size_t i = 0; i < entries.size(); ++i) {
                    EXPECT_EQ(entries[i].name, original[i].name);
                    EXPECT_EQ(entries[i].data, original[i].data);
                }
            } catch (const datapack::PackError& error) {
                EXPECT_STRNE(error.what(), "");
            }
        }
    }
}

TEST(DataPackFaults, LyingLengthsAllocateNothingHuge) {
    // Under the sanitizers an allocation of gigabytes would abort; these must be refused instead.
    for (const uint32_t dataSize : {0x7fffffffu, 0xfffffff0u}) {
        // The chunk is 6 + 4 + 4 + 2 = 16 bytes, whatever data length it claims. The expected
        // message names 16 against the header's 4294967295, so the pack is refused on its total
        // size before the chunk's own length is acted on.
        const std::vector<uint8_t> chunks = concat({bytes_of("BRVDFC"), u32(1), u32(dataSize), bytes_of("nx")});
        const std::vector<uint8_t> file = concat({header_of(0xffffffff), zlib_of(chunks)});
        EXPECT_EQ(decode_error_of(file), "destLen 16 is not equal to 4294967295, which is surprising");
    }
}

// Each read runs in its own child process, so the read-once flag stays clear in the parent and the
// next read really opens the file. The expected texts are regular expressions, hence the escaped
// dots.
TEST_F(DataPackDeathTest, ReadEndsTheProgramOnAMissingOrBrokenPack) {
    g_dataFileMode = 1;
    EXPECT_EXIT(DataFile::read("data.brv"), testing::ExitedWithCode(1), "Failed to open data file data\\.brv for reading\\.");
    // The file ends right after the version bytes, so this message also shows that the version is
    // judged before the total size is read.
    write_file("data.brv", concat({bytes_of("Brumvale Data File"), {2, 1}}));
    EXPECT_EXIT(DataFile::read("data.brv"), testing::ExitedWithCode(1), "Expected datafile format 2\\.0, got 2\\.1");
    write_file("data.brv", "");
    EXPECT_EXIT(DataFile::read("data.brv"), testing::ExitedWithCode(1), "Negative or zero file length: 0");
}

TEST_F(DataPackTest, AMissingPackNamesTheFolderAndHowThePackIsMade) {
    const std::string folder = std::filesystem::current_path().string();
    // The second name mixes both separators. The message repeats the name as given, but the folder
    // it reports has the backslash turned into a slash and the file name removed.
    for (const auto& [name, lookedIn] : {std::pair{"data.brv"s, folder}, std::pair{"sub/dir\\x.brv"s, folder + "/sub/dir"}}) {
        try {
            datapack::read_file(name);
            // FAIL() returns from the test instead of throwing, so the handler below does not see
            // it.
            FAIL() << "no error for " << name;
        } catch (const datapack::PackError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Failed to open data file " + name + " for reading.\nLooked for it in " + lookedIn +
                          ". The pack is written by a pack-writing build of the production (BRV_DATA_FILE_MODE=2): "
                          "tools/make_pack.sh runs one, and scripts/play.sh does so whenever the pack is missing.");
        }
    }
}

TEST_F(DataPackTest, PacksOfTwoGibibytesAreRefusedUnread) {
    write_file("data.brv", "");
    // 2147483648 is one more than the largest signed 32-bit value, so this is the exact boundary.
    // The 64-bit operand is needed because 1 << 31 does not fit in an int.
    std::filesystem::resize_file("data.brv", uint64_t{1} << 31);  // sparse: costs no disk space
    try {
        datapack::read_file("data.brv");
        FAIL() << "no error";
    } catch (const datapack::PackError& error) {
        EXPECT_STREQ(error.what(), "Data file data.brv is too large: 2147483648 bytes");
    }
}

TEST_F(DataPackDeathTest, WriteEndsTheProgramOnWhatCannotBePacked) {
    g_dataFileMode = 2;
    // Nothing has been recorded yet, and a pack without entries counts as a failed write.
    EXPECT_EXIT(DataFile::write("data.brv"), testing::ExitedWithCode(1), "Failed to write file contents!");
    write_file("a.txt", "a");
    // One valid entry is recorded first so that the next failures come from the destination and
    // not from an empty list.
    DataFile::load("a.txt", "rb", false);
    EXPECT_EXIT(DataFile::write("no/such/folder/data.brv"), testing::ExitedWithCode(1),
                "Failed to open data file no/such/folder/data\\.brv for writing");
    // The bytes reach the device only on closing; a full disk must not pass for a written pack.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EXIT(DataFile::write("/dev/full"), testing::ExitedWithCode(1), "Failed to write file contents!");
    }
    // The s suffix keeps the characters after the zero byte in the name. The message shows the
    // name up to that byte, then a visible \0 and three dots.
    DataFile::add_entry({"b\0.txt"s, bytes_of("x"), false});
    EXPECT_EXIT(DataFile::write("data.brv"), testing::ExitedWithCode(1), "Data filename b\\\\0\\.\\.\\. holds a zero byte!");
    // The entry with the zero byte is still in this process, since the write above happened in a
    // child. Left in place, it would be reported before the empty name.
    DataFile::reset();
    DataFile::add_entry({"", bytes_of("x"), false});
    EXPECT_EXIT(DataFile::write("data.brv"), testing::ExitedWithCode(1), "Data filename is empty!");
}

// Both separators count on any platform. A relative name that climbs is cut down to its last
// component, while absolute paths and names with a drive give no result even if their last
// component would do. So do names whose last component is empty, "." or "..". The ending is not
// looked at here: "mp3" passes.
TEST(ExportFileName, KeepsOnlyASafeLastComponent) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"data/music/song.mp3", "song.mp3"},
        {"data\\music\\song.mp3", "song.mp3"},
        {"a\\b/c.mp3", "c.mp3"},
        {"a/b\\c.mp3", "c.mp3"},
        {"song.mp3", "song.mp3"},
        {"../../evil.mp3", "evil.mp3"},
        {"mp3", "mp3"},
        {"data/mp3/", std::nullopt},
        {"data/mp3\\..", std::nullopt},
        {"mp3/.", std::nullopt},
        {"/abs/song.mp3", std::nullopt},
        {"\\abs\\song.mp3", std::nullopt},
        {"C:song.mp3", std::nullopt},
        {"c:\\music\\song.mp3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(export_file_name(name), expected) << name;
    }
    // Kept out of the table because its const char* names would end at the zero byte.
    EXPECT_EQ(export_file_name("bad\0.mp3"s), std::nullopt);
}

// The test is on the last four characters, ".mp3", with case respected. A bare ".mp3" passes,
// while "mp3" without the dot and "song.MP3" do not.
TEST(ExportFileName, ExportsOnlyNamesEndingInMp3) {
    for (const std::string_view name : {"data/music/song.mp3", "song.mp3", "a\\b.mp3", ".mp3"}) {
        EXPECT_TRUE(is_mp3_name(name)) << name;
    }
    for (const std::string_view name : {"mp3/data.brv", "data\\mp3s\\loop.ogg", "song.mp3.txt", "song.MP3", "mp3", ""}) {
        EXPECT_FALSE(is_mp3_name(name)) << name;
    }
}

// A pack as a hostile tool could write it: names that only mention mp3, names that climb out of the
// folder, and a music file named like the pack itself.
TEST_F(DataPackTest, ExportWritesOnlyMp3FilesAndNeverThePack) {
    std::filesystem::create_directory("work");
    // Working one folder down puts "../escape.mp3" in the parent folder, where the test can look
    // for it.
    std::filesystem::current_path("work");
    const std::vector<uint8_t> pack =
        pack_of(concat({chunk_of("data/music/song.mp3", "ID3 song"), chunk_of("mp3/data.brv", "not a pack"),
                        chunk_of("data\\mp3s\\loop.ogg", "OggS"), chunk_of("notes.mp3.txt", "text"),
                        chunk_of("../escape.mp3", "stays here"), chunk_of("/tmp/absolute.mp3", "refused"),
                        chunk_of("music/tune.mp3", "must not replace the pack")}));
    write_file("data.brv", pack);
    // Opening tune.mp3 for writing in the usual way would follow this link and overwrite the pack.
    // The last chunk has that very name.
    std::filesystem::create_symlink("data.brv", "tune.mp3");  // the pack under a second name

    g_dataFileMode = 1;
    testing::internal::CaptureStderr();
    DataFile::read("data.brv");
    DataFile::export_mp3();
    DataFile::export_mp3();  // again: replaces the files
    const std::string boxes = testing::internal::GetCapturedStderr();

    // Compares the whole pack after two exports, which would reveal a write through the link or
    // under the pack's own name.
    EXPECT_EQ(read_file("data.brv"), pack);
    EXPECT_EQ(read_file("song.mp3"), bytes_of("ID3 song"));
    EXPECT_EQ(read_file("escape.mp3"), bytes_of("stays here"));
    EXPECT_FALSE(std::filesystem::exists("../escape.mp3"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.mp3"));
    // Directory iteration has no fixed order, so the names go into a set. Comparing the whole set
    // also catches files that no check above names. The tune.mp3 in it is the link made earlier.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"data.brv", "escape.mp3", "song.mp3", "tune.mp3"}));
#ifdef BRV_UNATTENDED
    // The confirmation texts are checked just in unattended builds, where they arrive on the
    // captured error stream. Skipped entries must not be announced there.
    EXPECT_NE(boxes.find("Successfully exported song.mp3 to the current folder"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("loop.ogg"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("tune.mp3"), std::string::npos) << boxes;
#endif
    // Exporting leaves the seven entries in the list and does not mark the song as used, unlike a
    // load.
    EXPECT_EQ(DataFile::entries().size(), 7u);
    EXPECT_FALSE(DataFile::entries()[0].used);
}

// Mode 2 also holds entries in memory, but exporting from it ends the program.
TEST_F(DataPackDeathTest, ExportNeedsPackReadMode) {
    g_dataFileMode = 2;
    EXPECT_EXIT(DataFile::export_mp3(), testing::ExitedWithCode(1), "Can only get mp3 in read mode!");
}

}  // namespace
