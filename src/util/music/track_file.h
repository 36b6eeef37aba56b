// Track files: the keys of one sync track, little-endian, no header:
//
//   offset 0        i32     key count n
//   offset 4 + 9k   i32     row of key k
//   offset 8 + 9k   f32     value of key k (IEEE single)
//   offset 12 + 9k  u8      interpolation of key k
//
// A file of n keys is exactly 4 + 9n bytes, with rows ascending and distinct, finite values and
// types 0 to 3. Decoding checks all of that before it trusts the count, and says what was wrong.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "util/music/sync_track.h"

inline constexpr size_t kTrackFileHeaderBytes = 4;
inline constexpr size_t kTrackFileKeyBytes = 9;

struct TrackFileContents {
    std::vector<SyncKey> keys;
    std::string error;  // empty when the bytes are a valid track file
};

// The file's bytes; a key's type is stored as its low byte.
std::vector<uint8_t> encode_track_file(const std::vector<SyncKey>& keys);

// The keys of a track file, or why the bytes are not one.
TrackFileContents decode_track_file(std::span<const uint8_t> bytes);
