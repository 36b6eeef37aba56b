/*
 * Loads whole binary fixtures and unpacks gzip data in memory, throwing when a file is missing or
 * a stream is incomplete so that a test never runs on partial input.
 */
#include "fixture_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <zlib.h>

std::vector<uint8_t> read_fixture(const std::string& name) {
    const std::string path = kFixtures + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("missing fixture " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> gunzip(std::span<const uint8_t> packed) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        throw std::runtime_error("inflateInit2 failed");
    }
    std::vector<uint8_t> content;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    // Each pass adds the filled part of the buffer. Truncated input ends the loop as well, because
    // inflate reports an error once it can make no progress.
    while (result == Z_OK) {
        uint8_t buffer[4096];
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        content.insert(content.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    }
    // Comes before the check so that zlib's state is also freed when this throws.
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("not a gzip stream");
    }
    return content;
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }
