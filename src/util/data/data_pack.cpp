/*
 * Converts between a list of entries and the bytes of a pack. For writing, a pack is encode_header
 * of the uncompressed chunk stream length, followed by compress_stream of what encode_chunks
 * returns. For reading, read_file loads the file, decode checks the fixed header, and
 * decode_chunks pulls headers, names and data in turn from one ChunkStreamReader. That reader
 * keeps the position in the zlib stream, so reads must follow stream order and finish comes last.
 * A PackError at any step discards the entries decoded so far.
 */
#include "util/data/data_pack.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include <fmt/core.h>

#include "util/data/disk_file.h"
#include "util/log/log.h"

namespace datapack {
namespace {

// Entries up to this size are read in one piece; larger ones grow as their data arrives, so that
// a length field cannot reserve memory that the stream does not fill.
constexpr size_t kFirstPieceSize = size_t{4} << 20;

// Stores the lowest byte first whatever the byte order of the machine: 0x01020304 becomes 04 03 02
// 01. The target needs no alignment.
void put_u32(uint8_t* at, uint32_t value) noexcept {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The inverse of put_u32. Each byte is widened to uint32_t before its shift, so a top byte of 128
// or more never passes through a signed int.
uint32_t get_u32(const uint8_t* at) noexcept {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// The view borrows the bytes and is valid only as long as they are.
std::string_view text_of(const uint8_t* bytes, size_t size) noexcept {
    return {reinterpret_cast<const char*>(bytes), size};
}

float megabytes(uint64_t bytes) noexcept {
    return static_cast<float>(bytes) / 1048576.0f;
}

// Inflates the chunk stream piece by piece, straight into the entries' own buffers.
class ChunkStreamReader {
public:
    // Keeps a pointer into compressed without copying it, so those bytes must outlive the reader.
    // Their count must fit zlib's uInt, which decode checks beforehand.
    ChunkStreamReader(std::span<const uint8_t> compressed, uint32_t statedSize, std::string_view fileName)
        : statedSize_(statedSize), fileName_(fileName) {
        if (inflateInit(&stream_) != Z_OK) {
            throw PackError(fmt::format("Failed to decompress datafile {}: zlib could not start", fileName_));
        }
        stream_.next_in = compressed.data();
        stream_.avail_in = static_cast<uInt>(compressed.size());
    }
    ~ChunkStreamReader() { inflateEnd(&stream_); }
    // A copy would share zlib's internal state, and both destructors would then release it.
    ChunkStreamReader(const ChunkStreamReader&) = delete;
    ChunkStreamReader& operator=(const ChunkStreamReader&) = delete;

    // Fills out with the next size bytes; the caller never asks past the stated size.
    void read(uint8_t* out, size_t size) {
        size_t got = 0;
        while (got < size) {
            // avail_out is a uInt, so a request larger than UINT_MAX is served in several rounds.
            const size_t room = std::min<size_t>(size - got, UINT_MAX);
            stream_.next_out = out + got;
            stream_.avail_out = static_cast<uInt>(room);
            const int result = inflate(&stream_, Z_NO_FLUSH);
            // Counted before the result is looked at, because inflate can deliver the last bytes
            // in the same call that reports Z_STREAM_END.
            got += room - stream_.avail_out;
            if (result == Z_STREAM_END) {
                ended_ = true;
                // An end that coincides with the last requested byte is fine here; an end before
                // it means the stream holds less than its stated size.
                if (got < size) {
                    throw_length_mismatch();
                }
            } else if (result == Z_BUF_ERROR) {
                // The compressed data is used up: the stream is cut short.
                throw_length_mismatch();
            } else if (result != Z_OK) {
                throw_zlib_error(result);
            }
        }
    }

    // Confirms that the stream, its checksum and the file all end where the stated size ends.
    void finish() {
        // The last read may have filled its buffer before inflate reached the end marker and
        // checksum, so ended_ can still be false after all the data has arrived. One more call
        // with room for a single byte lets zlib process that tail.
        if (!ended_) {
            uint8_t extra = 0;
            stream_.next_out = &extra;
            stream_.avail_out = 1;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            // Tested before the result, since a surplus byte can arrive together with Z_STREAM_END
            // or Z_OK.
            if (stream_.avail_out == 0) {
                throw_too_long();
            }
            if (result == Z_BUF_ERROR) {
                throw PackError(fmt::format("Failed to decompress datafile {}: the compressed data ends early", fileName_));
            }
            if (result != Z_STREAM_END) {
                throw_zlib_error(result);
            }
            ended_ = true;
        }
        // Input that zlib left untouched after the end of its stream is extra data in the file.
        if (stream_.avail_in != 0) {
            throw PackError(fmt::format("Failed to decompress datafile {}: {} bytes follow the compressed data",
                                        fileName_, stream_.avail_in));
        }
    }

    // A format error of the chunk stream. A stream of the wrong length is reported as such first,
    // since that is what makes its chunks look wrong.
    [[noreturn]] void fail(const std::string& message) {
        // Inflates the rest into a buffer that is overwritten each round, just to learn the total
        // length. With a stated size of 100 and a stream of 300 bytes, the error is the excess
        // length, not the chunk message.
        std::array<uint8_t, 1 << 14> scratch{};
        while (!ended_ && stream_.total_out <= statedSize_) {
            stream_.next_out = scratch.data();
            stream_.avail_out = static_cast<uInt>(scratch.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended_ = true;
            } else if (result == Z_BUF_ERROR) {
                // No more input is left; the totals below decide which error is thrown.
                break;
            } else if (result != Z_OK) {
                throw_zlib_error(result);
            }
        }
        if (stream_.total_out > statedSize_) {
            throw_too_long();
        }
        if (stream_.total_out < statedSize_) {
            throw_length_mismatch();
        }
        // Reached only when the total equals the stated size, so the fault lies in the chunks
        // themselves.
        throw PackError(message);
    }

private:
    [[noreturn]] void throw_length_mismatch() const {
        throw PackError(fmt::format("destLen {} is not equal to {}, which is surprising", stream_.total_out, statedSize_));
    }

    [[noreturn]] void throw_too_long() const {
        throw PackError(fmt::format("Failed to decompress datafile {}: the data runs past its stated size of {} bytes",
                                    fileName_, statedSize_));
    }

    [[noreturn]] void throw_zlib_error(int result) const {
        // zlib sets msg for some errors only; zError gives the general text for the code
        // otherwise.
        const char* reason = stream_.msg != nullptr ? stream_.msg : zError(result);
        throw PackError(fmt::format("Failed to decompress datafile {}: {}", fileName_, reason));
    }

    z_stream stream_{};
    uint32_t statedSize_;
    std::string fileName_;
    bool ended_ = false;
};

// Fills a string or byte vector in steps that at most double what has already arrived: an entry of
// 10 MiB is resized to 4, 8 and then 10 MiB. If the stream ends early, read throws before the next
// resize. A size of 0 reads nothing and leaves out empty.
template <typename Bytes>
void read_growing(ChunkStreamReader& reader, Bytes& out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const size_t target = got == 0 ? std::min(size, kFirstPieceSize) : std::min(size, got * 2);
        out.resize(target);
        reader.read(reinterpret_cast<uint8_t*>(out.data()) + got, target - got);
        got = target;
    }
}

// Walks the stream by offset until the stated size is reached. A stated size of 0 skips the loop
// and gives no entries, but finish still requires a complete, empty zlib stream.
std::vector<DataFileEntry> decode_chunks(std::span<const uint8_t> compressed, uint32_t statedSize,
                                         std::string_view fileName) {
    ChunkStreamReader reader(compressed, statedSize, fileName);
    std::vector<DataFileEntry> entries;
    uint64_t offset = 0;
    // Counts entry data only, without headers and names, for the progress part of the error
    // messages.
    uint64_t dataBytes = 0;
    while (offset < statedSize) {
        const uint64_t remaining = statedSize - offset;
        std::array<uint8_t, kChunkHeaderSize> header{};
        // Near the end, fewer than 14 bytes may remain; asking for no more keeps read within the
        // stated size.
        const size_t headerSize = static_cast<size_t>(std::min<uint64_t>(kChunkHeaderSize, remaining));
        reader.read(header.data(), headerSize);

        // A header shorter than the tag yields a shortened view, which cannot equal the tag. With
        // 5 bytes left the error is therefore an unrecognized header, even if they read "BRVDF".
        const std::string_view tag = text_of(header.data(), std::min(kChunkTag.size(), headerSize));
        if (tag != kChunkTag) {
            reader.fail(fmt::format("Unrecognized chunk header: {}\nRead {} chunks, {} MB before this", tag,
                                    entries.size(), megabytes(dataBytes)));
        }
        // Applies to 6 to 13 remaining bytes, where the tag is whole but the length fields are
        // not.
        if (headerSize < kChunkHeaderSize) {
            reader.fail(fmt::format("Chunk header cut off after {} bytes at the end of the chunk stream\n"
                                    "Read {} chunks, {} MB before this",
                                    headerSize, entries.size(), megabytes(dataBytes)));
        }
        const uint32_t nameSize = get_u32(header.data() + 6);
        const uint32_t dataSize = get_u32(header.data() + 10);
        const uint64_t room = remaining - kChunkHeaderSize;
        // Both lengths are checked before anything is allocated for them. The name is tested first
        // so that room - nameSize cannot wrap below zero: with room 50 and a name of 20, data of
        // 40 is refused because only 30 bytes remain.
        if (nameSize > room || dataSize > room - nameSize) {
            reader.fail(fmt::format("Chunk of {} name bytes and {} data bytes runs past the end of the chunk "
                                    "stream ({} bytes left)\nRead {} chunks, {} MB before this",
                                    nameSize, dataSize, room, entries.size(), megabytes(dataBytes)));
        }

        DataFileEntry entry;
        read_growing(reader, entry.name, nameSize);
        // Checked before the data is read, so a bad name costs no buffer for its data.
        if (const std::optional<std::string> fault = name_fault(entry.name)) {
            reader.fail(fmt::format("{}\nRead {} chunks, {} MB before this", *fault, entries.size(), megabytes(dataBytes)));
        }
        read_growing(reader, entry.data, dataSize);
        entries.push_back(std::move(entry));
        // The room check above keeps this sum within statedSize, so the loop ends exactly on it.
        offset += kChunkHeaderSize + nameSize + dataSize;
        dataBytes += dataSize;
    }
    reader.finish();
    return entries;
}

// Where a pack that could not be opened was looked for, and how one is made.
std::string missing_pack_hint(const std::string& fileName) {
    std::error_code error;
    // Goes through disk_path as the opening does, so the folder in the message is the one that was
    // tried. With the error code, a failure to find the working folder does not throw; the given
    // name is shown instead.
    const std::filesystem::path path = std::filesystem::absolute(disk_path(fileName), error);
    const std::string folder = error ? fileName : path.parent_path().string();
    return fmt::format("Looked for it in {}. The pack is written by a pack-writing build of the production "
                       "(BRV_DATA_FILE_MODE=2): tools/make_pack.sh runs one, and scripts/play.sh does so "
                       "whenever the pack is missing.",
                       folder);
}

}  // namespace

std::optional<std::string> name_fault(std::string_view name) {
    if (name.empty()) {
        return "Data filename is empty!";
    }
    const size_t zero = name.find('\0');
    if (zero != std::string_view::npos) {
        return fmt::format("Data filename {}\\0... holds a zero byte!", name.substr(0, zero));
    }
    return std::nullopt;
}

// Summed in 64 bits, so a total too large for the pack's 32-bit length shows up as such and does
// not wrap. A 5-byte name with 100 data bytes counts 14 + 5 + 100 = 119.
uint64_t chunk_stream_size(std::span<const DataFileEntry> entries) noexcept {
    uint64_t size = 0;
    for (const DataFileEntry& entry : entries) {
        size += kChunkHeaderSize + entry.name.size() + entry.data.size();
    }
    return size;
}

// The buffer is sized once and then filled through a bare pointer without bounds checks, so the
// layout here must stay in step with chunk_stream_size. Names are not checked here.
std::vector<uint8_t> encode_chunks(std::span<const DataFileEntry> entries) {
    std::vector<uint8_t> chunks(static_cast<size_t>(chunk_stream_size(entries)));
    uint8_t* at = chunks.data();
    for (const DataFileEntry& entry : entries) {
        std::memcpy(at, kChunkTag.data(), kChunkTag.size());
        put_u32(at + 6, static_cast<uint32_t>(entry.name.size()));
        put_u32(at + 10, static_cast<uint32_t>(entry.data.size()));
        at += kChunkHeaderSize;
        // An empty container may return a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (!entry.name.empty()) {
            std::memcpy(at, entry.name.data(), entry.name.size());
            at += entry.name.size();
        }
        if (!entry.data.empty()) {
            std::memcpy(at, entry.data.data(), entry.data.size());
            at += entry.data.size();
        }
    }
    return chunks;
}

std::vector<uint8_t> compress_stream(std::span<const uint8_t> bytes) {
    // compressBound gives the worst case, so the output cannot run out of room. compress then
    // replaces length with the size really used, and the vector is cut to it.
    uLongf length = compressBound(bytes.size());
    std::vector<uint8_t> compressed(length);
    const int result = compress(compressed.data(), &length, bytes.data(), bytes.size());
    if (result != Z_OK) {
        throw PackError(fmt::format("zlib could not compress {} bytes: {}", bytes.size(), zError(result)));
    }
    compressed.resize(length);
    return compressed;
}

// The magic fills bytes 0 to 17, the versions bytes 18 and 19, and the length bytes 20 to 23. The
// length is that of the stream before compression.
std::array<uint8_t, kHeaderSize> encode_header(uint32_t chunkStreamSize) noexcept {
    std::array<uint8_t, kHeaderSize> header{};
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    header[18] = kMajorVersion;
    header[19] = kMinorVersion;
    put_u32(header.data() + 20, chunkStreamSize);
    return header;
}

// Fields are checked in file order, each size test standing before the access it protects, so a
// truncated file is reported by the first field it lacks.
std::vector<DataFileEntry> decode(std::span<const uint8_t> file, std::string_view fileName) {
    LogVerbose("Reading datafile {}...", fileName);
    if (file.empty()) {
        throw PackError("Negative or zero file length: 0");
    }
    if (file.size() < kMagic.size()) {
        throw PackError("Failed to read header!");
    }
    const std::string_view magic = text_of(file.data(), kMagic.size());
    if (magic != kMagic) {
        throw PackError(fmt::format("Unrecognized datafile header: {}", magic));
    }
    if (file.size() < 19) {
        throw PackError("Failed to read major version!");
    }
    if (file.size() < 20) {
        throw PackError("Failed to read minor version!");
    }
    const unsigned major = file[18];
    const unsigned minor = file[19];
    if (major != kMajorVersion || minor != kMinorVersion) {
        throw PackError(fmt::format("Expected datafile format {}.{}, got {}.{}", unsigned{kMajorVersion},
                                    unsigned{kMinorVersion}, major, minor));
    }
    if (file.size() < kHeaderSize) {
        throw PackError("Failed to read total chunk data size!");
    }
    const uint32_t statedSize = get_u32(file.data() + 20);
    const std::span<const uint8_t> compressed = file.subspan(kHeaderSize);
    // Even an empty chunk stream compresses to a few bytes, so a file that stops after its header
    // is incomplete.
    if (compressed.empty()) {
        throw PackError(fmt::format("Failed to read {} bytes from {}", compressed.size(), fileName));
    }
    // The reader hands this size to zlib as a uInt; a larger one would be cut by the cast.
    if (compressed.size() > UINT_MAX) {
        throw PackError(fmt::format("Data file {} is too large: {} bytes", fileName, file.size()));
    }

    LogVerbose("Starting decoding process");
    LogVerbose("Uncompressed_buffer_size is {} from {}", statedSize, compressed.size());
    std::vector<DataFileEntry> entries = decode_chunks(compressed, statedSize, fileName);
    LogVerbose("Decoding done");

    LogVerbose("Done reading datafile {}: {} chunks, {:.2f} MB", fileName, entries.size(), megabytes(statedSize));
    for (const DataFileEntry& entry : entries) {
        LogVerbose("..file: {}, {} bytes", entry.name, entry.data.size());
    }
    return entries;
}

std::vector<DataFileEntry> read_file(const std::string& fileName) {
    const FileHandle file = open_regular_file(fileName);
    if (!file) {
        throw PackError(fmt::format("Failed to open data file {} for reading.\n{}", fileName, missing_pack_hint(fileName)));
    }
    const int64_t length = file_length(file.get());
    if (length <= 0) {
        throw PackError(fmt::format("Negative or zero file length: {}", length));
    }
    // Limits the compressed file to below 2 GiB, while the stated chunk stream length may go up to
    // the full 32 bits.
    if (length > INT32_MAX) {
        throw PackError(fmt::format("Data file {} is too large: {} bytes", fileName, length));
    }
    // Left uninitialised, because fread writes it and only the bytes it delivered are passed on.
    const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(length));
    const size_t count = std::fread(bytes.get(), 1, static_cast<size_t>(length), file.get());
    // A short read is not an error of its own: decode sees a shorter file and reports what is
    // missing. The entries own their bytes, so the buffer can go when this returns.
    return decode(std::span<const uint8_t>(bytes.get(), count), fileName);
}

}  // namespace datapack
