/*
 * Reads the record tree of a binary FBX buffer and inflates zlib data. readBinaryElement reads a
 * record's header and name, its properties through readBinaryProperty, then calls itself for the
 * children, each step checking the bytes left before it moves the shared Cursor. Names and values
 * point into the buffer, so it must outlive the tree, and array payloads stay packed. Parsing
 * failures return false with a reason in cursor.error; decompressDeflate uses no cursor and only
 * returns false.
 */
#include "fbxdoc/binary_format.h"

#include <cstring>
#include <memory>

#include <libdeflate.h>

namespace fbxdoc {

namespace {

// Needs current at or before end; past it the cast would give a huge count and defeat the bounds
// checks.
uint64_t remaining(const Cursor& cursor) noexcept {
    return static_cast<uint64_t>(cursor.end - cursor.current);
}

uint64_t offset(const Cursor& cursor) noexcept {
    return static_cast<uint64_t>(cursor.current - cursor.begin);
}

bool fail(Cursor& cursor, const char* why) noexcept {
    cursor.error = why;
    return false;
}

// Reads a little-endian unsigned field of `width` bytes (1, 4 or 8).
bool readField(Cursor& cursor, unsigned width, uint64_t& value) noexcept {
    if (remaining(cursor) < width) {
        return fail(cursor, "the file ends inside a record's field");
    }
    uint8_t bytes[8] = {};
    std::memcpy(bytes, cursor.current, width);
    value = 0;
    // Assembled byte by byte, so the host's byte order does not matter: 0x10, 0x27, 0, 0 gives
    // 10000.
    for (unsigned i = 0; i < width; ++i) {
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    cursor.current += width;
    return true;
}

bool skip(Cursor& cursor, uint64_t bytes) noexcept {
    // Compares sizes instead of adding to the pointer first, so a huge length from the file cannot
    // overflow the address.
    if (remaining(cursor) < bytes) {
        return fail(cursor, "a name, value or array runs past the end of the file");
    }
    cursor.current += bytes;
    return true;
}

// Zero means the code is not a scalar, and readBinaryProperty then tries the other kinds.
uint64_t scalarSize(uint8_t code) noexcept {
    switch (code) {
    case 'C':
        return 1;
    case 'Y':
        return 2;
    case 'I':
    case 'F':
        return 4;
    case 'D':
    case 'L':
        return 8;
    default:
        return 0;
    }
}

bool isArrayCode(uint8_t code) noexcept {
    return code == 'b' || code == 'c' || code == 'd' || code == 'f' || code == 'i' || code == 'l';
}

}  // namespace

bool readBinaryProperty(Cursor& cursor, PageAllocator& allocator, Property*& out) {
    if (remaining(cursor) < 1) {
        return fail(cursor, "the file ends before a property's type code");
    }
    const uint8_t code = *cursor.current++;
    const uint8_t* value_begin = cursor.current;
    const uint8_t* value_end = nullptr;
    if (const uint64_t size = scalarSize(code)) {
        if (!skip(cursor, size)) {
            return false;
        }
        value_end = cursor.current;
    } else if (code == 'S' || code == 'R') {
        uint64_t length = 0;
        if (!readField(cursor, 4, length)) {
            return false;
        }
        const uint8_t* bytes = cursor.current;
        if (!skip(cursor, length)) {
            return false;
        }
        // A string's range starts after its length field, while 'R' keeps the start right behind
        // the type code. With length 3, 'S' spans 3 bytes and 'R' spans 7.
        if (code == 'S') {
            value_begin = bytes;
        }
        value_end = cursor.current;
    } else if (isArrayCode(code)) {
        uint64_t count = 0;
        uint64_t encoding = 0;
        uint64_t length = 0;
        if (!readField(cursor, 4, count) || !readField(cursor, 4, encoding) || !readField(cursor, 4, length) ||
            !skip(cursor, length)) {
            return false;
        }
        // The range covers the count, encoding and length fields as well as the payload: 20
        // payload bytes give a range of 32.
        value_end = cursor.current;
    } else {
        return fail(cursor, "a property has an unknown type code");
    }
    Property* property = allocator.allocate<Property>();
    property->type = code;
    property->value = {value_begin, value_end, true, code};
    out = property;
    return true;
}

bool readBinaryElement(Cursor& cursor, uint32_t version, PageAllocator& allocator, Element*& out,
                       int depth) {
    const unsigned width = version >= 7500 ? 8 : 4;
    // Three header fields and one name-length byte: 3 x 8 + 1 or 3 x 4 + 1.
    const uint64_t null_record_size = version >= 7500 ? 25 : 13;
    const uint64_t record_start = offset(cursor);
    uint64_t end_offset = 0;
    if (!readField(cursor, width, end_offset)) {
        return false;
    }
    // A zero end offset marks a null record. That is success with a null element, and only this
    // first field has been consumed.
    if (end_offset == 0) {
        out = nullptr;
        return true;
    }
    // An end offset inside the record's own fixed part cannot be right, and would let the child loop
    // below run without bound.
    if (end_offset < record_start + null_record_size) {
        return fail(cursor, "a record's end offset lies inside the record itself");
    }
    if (depth >= max_element_depth) {
        return fail(cursor, "records nest more than 64 deep");
    }
    uint64_t property_count = 0;
    // Read to step over the field; where the list ends follows from the properties themselves.
    uint64_t property_list_length = 0;
    uint64_t name_length = 0;
    if (!readField(cursor, width, property_count) || !readField(cursor, width, property_list_length) ||
        !readField(cursor, 1, name_length)) {
        return false;
    }
    const uint8_t* name = cursor.current;
    if (!skip(cursor, name_length)) {
        return false;
    }
    Element* element = allocator.allocate<Element>();
    element->id = {name, name + name_length, true, 0};

    Property** property_link = &element->first_property;
    // Each property consumes at least its type byte, so an absurd count ends in a failed read at
    // the end of the buffer.
    for (uint64_t i = 0; i < property_count; ++i) {
        if (!readBinaryProperty(cursor, allocator, *property_link)) {
            return false;
        }
        property_link = &(*property_link)->next;
    }

    // Nothing left before the end offset means no children and no closing null record to skip.
    if (offset(cursor) >= end_offset) {
        out = element;
        return true;
    }
    Element** child_link = &element->child;
    // The subtraction cannot wrap, given the end offset check above. In a version below 7500, a
    // record ending at 200 stops looking for children at offset 187.
    while (offset(cursor) < end_offset - null_record_size) {
        Element* child = nullptr;
        if (!readBinaryElement(cursor, version, allocator, child, depth + 1)) {
            return false;
        }
        if (!child) {
            break;
        }
        *child_link = child;
        child_link = &child->sibling;
    }
    // The closing null record is skipped where the cursor stands, not at the end offset.
    if (!skip(cursor, null_record_size)) {
        return false;
    }
    out = element;
    return true;
}

bool decompressDeflate(const uint8_t* compressed, uint64_t compressed_size, void* destination,
                       uint64_t destination_size) {
    // Two header bytes and the four checksum bytes at least.
    if (compressed_size < 6 || compressed_size > SIZE_MAX || destination_size > SIZE_MAX) {
        return false;
    }
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    // Running out of memory throws, while bad data returns false, so callers can tell the two
    // apart.
    if (!decompressor) {
        throw std::bad_alloc();
    }
    // The zlib form checks the header and the Adler-32 checksum; a null output-size pointer demands
    // exactly destination_size bytes.
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor.get(), compressed, static_cast<size_t>(compressed_size),
                                   destination, static_cast<size_t>(destination_size), nullptr);
    return result == LIBDEFLATE_SUCCESS;
}

}  // namespace fbxdoc
