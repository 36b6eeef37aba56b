// Decompression of gzip data held in memory (RFC 1952), one member or several back to back.
//
// The size field in a member's trailer is never trusted for memory: the output grows as data
// really decompresses, up to a limit the caller gives. Corrupt, truncated or non-gzip input and
// output beyond the limit raise GzipError with a reason; the data is never half-returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What decompressed output may reach before a gzip input is refused.
inline constexpr size_t kMaxGzipBytes = size_t{1} << 30;

// The size field of the last trailer (the last four bytes, little-endian); 0 for fewer than four bytes.
uint32_t gzip_trailer_size(std::span<const uint8_t> compressed) noexcept;

// The decompressed bytes. Bytes after the last complete member that do not start another member
// are ignored. Throws GzipError.
std::vector<uint8_t> gunzip(std::span<const uint8_t> compressed, size_t maxBytes = kMaxGzipBytes);
