// A view into the scene's copy of the file bytes: element names and property values.
//
// Binary spans hold little-endian values; `type` is the property's type code for binary values
// (0 for names and spans that are not a typed value). ASCII spans hold text and are converted by the
// C library from their first character, which stops at the first character that cannot continue the
// number. The scene's copy ends with a zero byte, so a conversion never reads past the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fbxdoc {

struct DataSpan {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    bool is_binary = true;
    uint8_t type = 0;

    size_t size() const noexcept { return begin ? static_cast<size_t>(end - begin) : 0; }
    bool empty() const noexcept { return size() == 0; }

    // True when the NUL-terminated name matches the span's first bytes one for one and the span then
    // ends or continues with a zero byte (a binary "name\0\1Class" equals "name"). An empty name
    // equals an empty span.
    bool equals(const char* name) const noexcept;
    bool operator==(const char* name) const noexcept { return equals(name); }
    // Same length, same bytes.
    bool sameBytes(const DataSpan& other) const noexcept;

    // Binary values are converted by their type code and checked against the span's length (a value
    // too short for its type gives 0); ASCII values by the C library.
    int32_t toInt() const noexcept;
    uint64_t toU64() const noexcept;
    int64_t toI64() const noexcept;
    double toDouble() const noexcept;
    float toFloat() const noexcept;
    // Copies at most capacity - 1 bytes and a terminating zero; nothing when capacity is 0.
    void toString(char* out, size_t capacity) const noexcept;
};

}  // namespace fbxdoc
