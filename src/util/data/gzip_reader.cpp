/*
 * Inflates a gzip buffer into a growing vector in one loop. gunzip checks the leading bytes, sizes
 * the first buffer from the trailer, then gives zlib one stretch of free output at a time and
 * enlarges the buffer when it fills. At the end of a member the same stream is reset and goes on
 * writing behind the bytes already produced. Inflater owns the zlib state, so a throw from the
 * loop still frees it.
 */
#include "util/data/gzip_reader.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Deflate cannot expand more than this: a 258-byte match costs at least two bits.
constexpr size_t kMaxDeflateRatio = 1032;
constexpr size_t kFirstOutputSize = size_t{64} << 10;

bool starts_gzip_member(std::span<const uint8_t> bytes) noexcept {
    return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

class Inflater {
public:
    Inflater() {
        // Adding 16 makes zlib accept only the gzip format, whose checksum and size it then
        // verifies at the end of a member.
        if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) {
            throw GzipError("zlib could not start decompressing");
        }
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& stream() noexcept { return stream_; }

private:
    z_stream stream_{};
};

std::string zlib_reason(const z_stream& stream, int result) {
    return stream.msg != nullptr ? std::string(stream.msg) : std::string(zError(result));
}

}  // namespace

uint32_t gzip_trailer_size(std::span<const uint8_t> compressed) noexcept {
    if (compressed.size() < 4) {
        return 0;
    }
    const uint8_t* tail = compressed.data() + compressed.size() - 4;
    // Widened first, because tail[3] << 24 on a promoted int could reach the sign bit. Bytes 00 01
    // 00 00 give 256.
    return static_cast<uint32_t>(tail[0]) | static_cast<uint32_t>(tail[1]) << 8 |
           static_cast<uint32_t>(tail[2]) << 16 | static_cast<uint32_t>(tail[3]) << 24;
}

std::vector<uint8_t> gunzip(std::span<const uint8_t> compressed, size_t maxBytes) {
    if (!starts_gzip_member(compressed)) {
        throw GzipError("the data is not gzip-compressed");
    }
    // zlib counts input in a uInt, so a longer size would be cut by the cast below.
    if (compressed.size() > UINT_MAX) {
        throw GzipError("the compressed data is too large");
    }

    // The trailer is only a first guess of the size, never more than the input could hold.
    const size_t plausible = std::min(compressed.size() * kMaxDeflateRatio, maxBytes);
    // For 100 bytes of input plausible is at most 103200, so a trailer claiming 4 GB allocates no
    // more than that.
    size_t capacity = std::clamp<size_t>(gzip_trailer_size(compressed), 1, plausible);
    capacity = std::max(capacity, std::min(kFirstOutputSize, plausible));

    Inflater inflater;
    z_stream& stream = inflater.stream();
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());

    std::vector<uint8_t> output(capacity);
    size_t produced = 0;
    for (;;) {
        if (produced == output.size()) {
            if (produced > maxBytes) {
                throw GzipError("the data decompresses to more than " + std::to_string(maxBytes) + " bytes");
            }
            // One byte past the limit tells a stream that reaches it from one that passes it.
            output.resize(std::min(std::max(produced * 2, kFirstOutputSize), maxBytes + 1));
        }
        const size_t room = std::min<size_t>(output.size() - produced, UINT_MAX);
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;

        if (result == Z_STREAM_END) {
            const std::span<const uint8_t> rest(stream.next_in, stream.avail_in);
            if (!starts_gzip_member(rest)) {
                break;
            }
            // The reset keeps next_in and avail_in, which already point at the next header.
            if (inflateReset(&stream) != Z_OK) {
                throw GzipError("zlib could not start the next member");
            }
            continue;
        }
        // Z_BUF_ERROR only means that no progress was possible; the check below or a larger buffer
        // settles it.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            throw GzipError(zlib_reason(stream, result));
        }
        if (stream.avail_out != 0 && stream.avail_in == 0) {
            throw GzipError("the compressed data ends early");
        }
    }
    // A stream can end on the extra byte itself, which leaves the loop before the check at its
    // top.
    if (produced > maxBytes) {
        throw GzipError("the data decompresses to more than " + std::to_string(maxBytes) + " bytes");
    }
    output.resize(produced);
    return output;
}
