// The data pack "data.brv": every asset of a production in one zlib-compressed file.
//
// Layout, numbers little-endian:
//   18 bytes "Brumvale Data File", major version byte 2, minor version byte 0,
//   u32 length of the chunk stream, then one zlib stream of the chunk stream up to the end of the file.
// The chunk stream holds one chunk per entry, in store order, back to back:
//   "BRVDFC", u32 name length, u32 data length, the name, the data.
//
// The reader checks everything before use: the stream must decompress without error to exactly the
// stated length and end with the file, every chunk must lie inside the stream, and every name must
// be one the writer accepts (name_fault). Memory grows
// only with data that really decompresses, so a lying length cannot cause a huge allocation. Every
// failure is a PackError whose text says what was wrong.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "util/data/data.h"

namespace datapack {

inline constexpr std::string_view kMagic = "Brumvale Data File";
inline constexpr std::string_view kChunkTag = "BRVDFC";
inline constexpr uint8_t kMajorVersion = 2;
inline constexpr uint8_t kMinorVersion = 0;
inline constexpr size_t kHeaderSize = 24;
inline constexpr size_t kChunkHeaderSize = 14;

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a name cannot name a packed file, or nothing when it can: a pack holds no empty name and no
// name with a zero byte (no file could be asked for by it). The writer and the reader both refuse
// such names with this text.
std::optional<std::string> name_fault(std::string_view name);

// The byte length of the chunk stream of these entries; the pack can hold it only below 4 GiB.
uint64_t chunk_stream_size(std::span<const DataFileEntry> entries) noexcept;

// The chunk stream of entries whose chunk_stream_size fits 32 bits.
std::vector<uint8_t> encode_chunks(std::span<const DataFileEntry> entries);

// One zlib stream at the default level, never cut short. Throws PackError.
std::vector<uint8_t> compress_stream(std::span<const uint8_t> bytes);

// The 24 bytes before the compressed stream.
std::array<uint8_t, kHeaderSize> encode_header(uint32_t chunkStreamSize) noexcept;

// The entries of a whole pack file held in memory, in file order, all unused. fileName only names
// the file in messages. Throws PackError.
std::vector<DataFileEntry> decode(std::span<const uint8_t> file, std::string_view fileName);

// Reads the pack file and decodes it. Throws PackError, also when the file cannot be read.
std::vector<DataFileEntry> read_file(const std::string& fileName);

}  // namespace datapack
