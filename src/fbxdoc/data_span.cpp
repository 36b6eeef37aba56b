/*
 * Compares, copies and converts byte spans that are either binary values or text. The numeric
 * conversions branch on is_binary: text goes to the C library's parsers, while binary goes through
 * readBinary, which widens the value to int64 or double before each method narrows it to its own
 * result type. No method allocates or reports failure; a null or too short span simply yields
 * zero, an empty string or a failed match.
 */
#include "fbxdoc/data_span.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fbxdoc {

namespace {

// Little-endian value of type V at the span's start, 0 when the span is shorter.
template <typename V>
V readAs(const DataSpan& span) noexcept {
    V out = 0;
    if (span.size() >= sizeof(V)) {
        std::memcpy(&out, span.begin, sizeof(V));
    }
    return out;
}

// The binary value as the widest type of its kind. An untyped span is read by its length.
struct BinaryNumber {
    bool is_float = false;
    double real = 0;
    int64_t integer = 0;
};

BinaryNumber readBinary(const DataSpan& span) noexcept {
    BinaryNumber n;
    uint8_t type = span.type;
    if (type == 0) {
        // An untyped span takes the widest integer that fits: 8 bytes or more give int64, 4 to 7
        // int32, 2 or 3 int16, so a 6-byte span is read from its first four bytes.
        type = span.size() >= 8 ? 'L' : span.size() >= 4 ? 'I' : span.size() >= 2 ? 'Y' : 'C';
    }
    switch (type) {
    case 'C':
        // A byte is unsigned, unlike the wider integers: 0xFF gives 255, while 0xFFFF as 'Y' gives
        // -1.
        n.integer = readAs<uint8_t>(span);
        break;
    case 'Y':
        n.integer = readAs<int16_t>(span);
        break;
    case 'F':
        n.is_float = true;
        n.real = readAs<float>(span);
        break;
    case 'D':
        n.is_float = true;
        n.real = readAs<double>(span);
        break;
    case 'L':
        n.integer = readAs<int64_t>(span);
        break;
    default:
        // 'I', and the leading count of strings, raw data and arrays.
        n.integer = readAs<int32_t>(span);
        break;
    }
    return n;
}

// Saturates because casting an out-of-range double to an integer is undefined. The upper bound is
// 2^63 itself, as INT64_MAX has no exact double.
int64_t realToI64(double v) noexcept {
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    if (v >= 9223372036854775808.0) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(v);
}

const char* text(const DataSpan& span) noexcept {
    return span.begin ? reinterpret_cast<const char*>(span.begin) : "";
}

}  // namespace

bool DataSpan::equals(const char* name) const noexcept {
    const uint8_t* p = begin;
    for (; *name; ++name, ++p) {
        // The end test comes before the read, so a span shorter than the name fails without
        // touching the byte past it.
        if (!begin || p == end || *p != static_cast<uint8_t>(*name)) {
            return false;
        }
    }
    return p == end || *p == 0;
}

bool DataSpan::sameBytes(const DataSpan& other) const noexcept {
    return size() == other.size() && (size() == 0 || std::memcmp(begin, other.begin, size()) == 0);
}

int32_t DataSpan::toInt() const noexcept {
    if (!is_binary) {
        const long v = std::strtol(text(*this), nullptr, 10);
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
    const BinaryNumber n = readBinary(*this);
    const int64_t v = n.is_float ? realToI64(n.real) : n.integer;
    // Reals clamp but binary integers wrap to their low 32 bits: a double of 1e10 gives
    // 2147483647, an int64 of 4294967298 gives 2.
    if (n.is_float) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

uint64_t DataSpan::toU64() const noexcept {
    if (!is_binary) {
        return std::strtoull(text(*this), nullptr, 10);
    }
    const BinaryNumber n = readBinary(*this);
    return static_cast<uint64_t>(n.is_float ? realToI64(n.real) : n.integer);
}

int64_t DataSpan::toI64() const noexcept {
    if (!is_binary) {
        return std::strtoll(text(*this), nullptr, 10);
    }
    const BinaryNumber n = readBinary(*this);
    return n.is_float ? realToI64(n.real) : n.integer;
}

double DataSpan::toDouble() const noexcept {
    if (!is_binary) {
        return std::strtod(text(*this), nullptr);
    }
    const BinaryNumber n = readBinary(*this);
    return n.is_float ? n.real : static_cast<double>(n.integer);
}

float DataSpan::toFloat() const noexcept {
    return static_cast<float>(toDouble());
}

void DataSpan::toString(char* out, size_t capacity) const noexcept {
    // Without this return, capacity - 1 would wrap to a huge size.
    if (capacity == 0) {
        return;
    }
    const size_t length = size() < capacity - 1 ? size() : capacity - 1;
    if (length) {
        std::memcpy(out, begin, length);
    }
    out[length] = 0;
}

}  // namespace fbxdoc
