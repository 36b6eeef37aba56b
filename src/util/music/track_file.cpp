/*
 * Turns a track's keys into bytes and back. Numbers pass through put_u32 and get_u32 one byte at a
 * time, so the result does not depend on the machine's byte order. Encoding writes the keys as
 * given, without checks; decoding compares the size with the count first, then tests each key, and
 * at the first fault returns an error text with no keys.
 */
#include "util/music/track_file.h"

#include <bit>

#include <fmt/core.h>

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Starts from the highest byte, so the bytes 2A 01 00 00 give 0x12A, or 298. The caller must know
// that four bytes lie at the offset.
uint32_t get_u32(std::span<const uint8_t> bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes[offset + static_cast<size_t>(i)];
    }
    return value;
}

}  // namespace

std::vector<uint8_t> encode_track_file(const std::vector<SyncKey>& keys) {
    std::vector<uint8_t> out;
    out.reserve(kTrackFileHeaderBytes + kTrackFileKeyBytes * keys.size());
    put_u32(out, static_cast<uint32_t>(keys.size()));
    for (const SyncKey& key : keys) {
        put_u32(out, static_cast<uint32_t>(key.row));
        put_u32(out, std::bit_cast<uint32_t>(key.value));
        out.push_back(static_cast<uint8_t>(key.type));
    }
    return out;
}

TrackFileContents decode_track_file(std::span<const uint8_t> bytes) {
    TrackFileContents contents;
    if (bytes.size() < kTrackFileHeaderBytes) {
        contents.error = fmt::format("the file holds {} bytes, too few for a key count", bytes.size());
        return contents;
    }
    const auto count = static_cast<int32_t>(get_u32(bytes, 0));
    const size_t key_bytes = bytes.size() - kTrackFileHeaderBytes;
    // Dividing the real size avoids a multiplication by the count, which could overflow: 22 bytes
    // leave 18 for keys, so only a count of 2 passes.
    if (count < 0 || key_bytes % kTrackFileKeyBytes != 0 ||
        key_bytes / kTrackFileKeyBytes != static_cast<size_t>(count)) {
        contents.error = fmt::format("the key count {} does not match the file size of {} bytes", count, bytes.size());
        return contents;
    }
    contents.keys.reserve(static_cast<size_t>(count));
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        const size_t offset = kTrackFileHeaderBytes + kTrackFileKeyBytes * k;
        SyncKey key;
        key.row = static_cast<int32_t>(get_u32(bytes, offset));
        key.value = std::bit_cast<float>(get_u32(bytes, offset + 4));
        key.type = bytes[offset + 8];
        if (const std::string fault = key_fault(key); !fault.empty()) {
            contents.error = fmt::format("key {} on row {}: {}", k, key.row, fault);
            contents.keys.clear();
            return contents;
        }
        // SyncTrack::set_keys needs ascending, distinct rows: of two keys on one row it would keep
        // just the first.
        if (!contents.keys.empty() && key.row <= contents.keys.back().row) {
            contents.error = fmt::format("key {} is on row {}, not after row {} of the key before", k, key.row,
                                         contents.keys.back().row);
            contents.keys.clear();
            return contents;
        }
        contents.keys.push_back(key);
    }
    return contents;
}
