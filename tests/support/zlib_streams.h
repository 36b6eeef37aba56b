// zlib and gzip streams of bytes held in memory, for tests and the fuzz run that make compressed
// files (Live sets, data packs) or look inside them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

enum class ZlibWrapper { Zlib, Gzip };

// The bytes compressed at the default level into one stream.
std::vector<uint8_t> deflate_bytes(std::span<const uint8_t> bytes, ZlibWrapper wrapper);

// The decompressed bytes of one stream (at most 64 MiB of them); empty when the stream is damaged.
std::vector<uint8_t> inflate_bytes(std::span<const uint8_t> bytes, ZlibWrapper wrapper);
