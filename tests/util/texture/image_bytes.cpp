/*
 * Builds small PNG, Radiance HDR and JPEG files byte by byte, so that decoder tests need no files
 * on disk. A PNG is assembled from checksummed chunks around a zlib stream, an HDR is a text
 * header followed by raw pixels, and the JPEG is a fixed sequence of segments. Arguments are not
 * checked: the sample buffer must hold all the rows that the size promises.
 */
#include "util/texture/image_bytes.h"

#include <initializer_list>
#include <string>

#include <zlib.h>

namespace {

// Most significant byte first: 258 becomes 0, 0, 1, 2. The shift must be signed, or the loop's end
// test would never fail.
void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The length counts the data alone, while the checksum covers type and data; hence the separate
// body. The type must have four characters.
void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBigEndian32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// PNG's colour type codes don't follow the channel count; 4 and any unlisted count become RGBA.
uint8_t colourType(int channels) {
    switch (channels) {
    case 1: return 0;
    case 2: return 4;
    case 3: return 2;
    default: return 6;
    }
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, int channels, int bitDepth, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian32(header, static_cast<uint32_t>(width));
    putBigEndian32(header, static_cast<uint32_t>(height));
    // The three zeros are the compression method, the filter method and no interlacing.
    header.insert(header.end(), {static_cast<uint8_t>(bitDepth), colourType(channels), 0, 0, 0});
    putChunk(png, "IHDR", header);

    // Bytes in a row without its filter byte: 2 pixels of 3 channels at 16 bits take 12.
    const std::size_t rowBytes = static_cast<std::size_t>(width * channels * bitDepth / 8);
    std::vector<uint8_t> raw;
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);  // no filter
        const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(row));
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // compressBound gives the worst case; compress then overwrites packedSize with the real
    // length, and the buffer must shrink to it or the chunk would carry trailing bytes.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> EncodeHdr(int width, int height, const std::vector<uint8_t>& rgbe) {
    // The empty line ends the header, and "-Y" before "+X" declares rows from the top down.
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                               std::to_string(width) + "\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgbe.begin(), rgbe.end());
    return bytes;
}

// An 8 x 8 baseline JPEG with one component: quantisation all 1, one-code Huffman tables, a single
// block whose DC difference is 0 and whose AC part is empty, so every pixel is mid grey (128).
std::vector<uint8_t> GreyJpeg() {
    std::vector<uint8_t> jpeg;
    const auto append = [&jpeg](std::initializer_list<uint8_t> bytes) {
        for (const uint8_t byte : bytes) {
            jpeg.push_back(byte);
        }
    };
    // The segment length 0x43 is 67: two length bytes, one table id and the 64 entries appended
    // next.
    append({0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00});
    jpeg.resize(jpeg.size() + 64, 1);
    append({0xff, 0xc0, 0x00, 0x0b, 8, 0x00, 0x08, 0x00, 0x08, 1, 1, 0x11, 0});
    // One DC and one AC table. The 1 and the 15 zeros are the code counts for lengths 1 to 16, so
    // the single symbol 0 has the one-bit code 0.
    for (const uint8_t table : {0x00, 0x10}) {
        append({0xff, 0xc4, 0x00, 0x14, table, 1});
        jpeg.resize(jpeg.size() + 15, 0);
        jpeg.push_back(0x00);
    }
    append({0xff, 0xda, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
    // 0x3f is 00111111 in bits: one 0 for the DC difference, one 0 for the end of the block, then
    // padding with ones before the end marker.
    append({0x3f, 0xff, 0xd9});
    return jpeg;
}
