/*
 * Wraps zlib's stream calls for whole buffers: deflate_bytes compresses in a single call, while
 * inflate_bytes collects its output in chunks because the final size is unknown. Both report
 * failure as an empty vector.
 */
#include "support/zlib_streams.h"

#include <zlib.h>

#include <array>

namespace {

// 15 is zlib's largest window (32 KiB); adding 16 selects the gzip wrapper, so Gzip gives 31.
int windowBits(ZlibWrapper wrapper) { return wrapper == ZlibWrapper::Gzip ? 15 + 16 : 15; }

}  // namespace

std::vector<uint8_t> deflate_bytes(std::span<const uint8_t> bytes, ZlibWrapper wrapper) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound covers the worst case for this stream's settings, so one Z_FINISH call is
    // enough and no loop is needed.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<uint8_t> inflate_bytes(std::span<const uint8_t> bytes, ZlibWrapper wrapper) {
    constexpr size_t kMostBytes = size_t{64} << 20;
    z_stream stream{};
    if (inflateInit2(&stream, windowBits(wrapper)) != Z_OK) return {};
    std::vector<uint8_t> out;
    std::array<uint8_t, 1 << 16> buffer;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    // Cut-off input ends the loop too: with nothing left to read, inflate returns Z_BUF_ERROR.
    while (status == Z_OK && out.size() < kMostBytes) {
        stream.next_out = buffer.data();
        stream.avail_out = buffer.size();
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
    }
    inflateEnd(&stream);
    // Without the stream's end, the part already decompressed is dropped.
    return status == Z_STREAM_END ? out : std::vector<uint8_t>{};
}
