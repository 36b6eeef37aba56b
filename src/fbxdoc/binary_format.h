// The binary FBX record format.
//
// A 27-byte header ("Kaydara FBX Binary", the version as a little-endian uint32 at offset 23), then
// element records: end offset (absolute), property count, property-list length, name length byte,
// name, properties, child records and a closing null record. Below version 7500 the three leading
// fields are 32-bit (13-byte fixed part), from 7500 on 64-bit (25 bytes). Every field, value and
// payload is checked against the end of the file; nothing is copied or converted while the tree is
// built, and compressed array payloads are inflated only when read.
#pragma once

#include <cstdint>

#include "fbxdoc/element.h"
#include "fbxdoc/page_allocator.h"

namespace fbxdoc {

struct Cursor {
    const uint8_t* current = nullptr;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    const char* error = nullptr;  // why a read failed (set by the binary reader), for the refusal
};

// Element records nest at most this deep; deeper files are refused.
inline constexpr int max_element_depth = 64;

// Reads one element record with its properties and children. On success `out` is the element, or
// null for a null record (only its end-offset field consumed).
bool readBinaryElement(Cursor& cursor, uint32_t version, PageAllocator& allocator, Element*& out,
                       int depth = 0);

bool readBinaryProperty(Cursor& cursor, PageAllocator& allocator, Property*& out);

// Inflates a zlib stream (2-byte header, deflate data, Adler-32 checksum) into exactly
// `destination_size` bytes. Fails for a stream shorter than its header and checksum, corrupt data,
// a wrong checksum, or an output of any other size.
bool decompressDeflate(const uint8_t* compressed, uint64_t compressed_size, void* destination,
                       uint64_t destination_size);

}  // namespace fbxdoc
