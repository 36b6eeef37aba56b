#include "fbxdoc/property_values.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "fbxdoc/binary_format.h"
#include "fbxdoc/object.h"

namespace fbxdoc {

namespace {

// What each element type reads: its scalar and array codes and its scalar components.
template <typename C, uint8_t Scalar, uint8_t ArrayCode, int K>
struct KindOf {
    using Component = C;
    static constexpr uint8_t scalar = Scalar, array = ArrayCode;
    static constexpr int k = K;
};

template <typename T>
struct ElementKind;
template <>
struct ElementKind<int32_t> : KindOf<int32_t, 'I', 'i', 1> {};
template <>
struct ElementKind<float> : KindOf<float, 'F', 'f', 1> {};
template <>
struct ElementKind<double> : KindOf<double, 'D', 'd', 1> {};
template <>
struct ElementKind<int64_t> : KindOf<int64_t, 'L', 'l', 1> {};
template <>
struct ElementKind<uint64_t> : KindOf<uint64_t, 'L', 'l', 1> {};
template <>
struct ElementKind<FVec2> : KindOf<float, 'F', 'f', 2> {};
template <>
struct ElementKind<FVec3> : KindOf<float, 'F', 'f', 3> {};
template <>
struct ElementKind<FVec4> : KindOf<float, 'F', 'f', 4> {};

template <typename T>
typename ElementKind<T>::Component* components(T& element) noexcept {
    if constexpr (ElementKind<T>::k == 1) {
        return &element;
    } else {
        return &element.x;
    }
}

// Size in bytes of one element of a binary array code; 0 for codes that are never converted.
uint64_t arrayElementSize(uint8_t code) noexcept {
    switch (code) {
    case 'i':
    case 'f':
        return 4;
    case 'd':
    case 'l':
        return 8;
    default:
        return 0;
    }
}

template <typename C>
C convertText(const char* text) noexcept {
    if constexpr (std::is_same_v<C, int32_t>) {
        const long v = std::strtol(text, nullptr, 10);
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    } else if constexpr (std::is_same_v<C, float>) {
        return static_cast<float>(std::strtod(text, nullptr));
    } else if constexpr (std::is_same_v<C, double>) {
        return std::strtod(text, nullptr);
    } else if constexpr (std::is_same_v<C, int64_t>) {
        return std::strtoll(text, nullptr, 10);
    } else {
        return std::strtoull(text, nullptr, 10);
    }
}

// The fields of an ASCII value: the comma list of a starred array, or else the chain of properties
// that starts at the property (older files write "Vertices: 1,2,3" as one property per number).
class TextFields {
public:
    explicit TextFields(const Property& property) {
        if (property.type == 'd' || property.type == 'l') {
            cursor_ = reinterpret_cast<const char*>(property.value.begin);
            end_ = reinterpret_cast<const char*>(property.value.end);
        } else {
            chain_ = &property;
        }
    }

    bool atEnd() const noexcept { return chain_ ? false : cursor_ >= end_; }
    bool chainMode() const noexcept { return end_ == nullptr; }

    // The start of the next field (text that a C conversion may read from); advances past it.
    const char* next() noexcept {
        if (end_ == nullptr) {
            const Property* p = chain_;
            chain_ = p->next;
            return p->value.empty() ? "" : reinterpret_cast<const char*>(p->value.begin);
        }
        const char* field = cursor_;
        const void* comma = std::memchr(cursor_, ',', static_cast<size_t>(end_ - cursor_));
        cursor_ = comma ? static_cast<const char*>(comma) + 1 : end_;
        return field;
    }

    bool chainAtEnd() const noexcept { return chain_ == nullptr; }

private:
    const Property* chain_ = nullptr;
    const char* cursor_ = nullptr;
    const char* end_ = nullptr;
};

bool fieldsLeft(const TextFields& fields) noexcept {
    return fields.chainMode() ? !fields.chainAtEnd() : !fields.atEnd();
}

// Converts up to k fields into `element`, whose components hold the previous element's values.
template <typename T>
void readTextElement(TextFields& fields, T& element) noexcept {
    using C = typename ElementKind<T>::Component;
    C* c = components(element);
    for (int j = 0; j < ElementKind<T>::k && fieldsLeft(fields); ++j) {
        c[j] = convertText<C>(fields.next());
    }
}

// ASCII values into a fixed destination of n elements: more values than fit fail, fewer leave the
// rest of the destination as it was.
template <typename T>
bool readTextValues(const Property& property, T* values, uint64_t n) {
    TextFields fields(property);
    T element{};
    uint64_t written = 0;
    while (fieldsLeft(fields)) {
        if (written == n) {
            return false;
        }
        readTextElement(fields, element);
        values[written++] = element;
    }
    return true;
}

// One binary scalar property's value as component C; the value must have exactly C's size.
template <typename C>
bool copyScalar(const Property& property, C& out) noexcept {
    if (property.value.size() != sizeof(C)) {
        return false;
    }
    std::memcpy(&out, property.value.begin, sizeof(C));
    return true;
}

// Reads elements from a chain of binary scalar siblings starting at `property`, k per element, all
// of the first one's code. `sink(element)` takes each element and returns false to stop with failure.
template <typename T, typename Sink>
bool readScalarChain(const Property& property, Sink&& sink) {
    using C = typename ElementKind<T>::Component;
    const Property* p = &property;
    while (p) {
        T element{};
        C* c = components(element);
        for (int j = 0; j < ElementKind<T>::k; ++j) {
            if (!p || p->type != property.type || !copyScalar(*p, c[j])) {
                return false;
            }
            p = p->next;
        }
        if (!sink(element)) {
            return false;
        }
    }
    return true;
}

struct ArrayHeader {
    uint32_t count = 0;
    uint32_t encoding = 0;
    uint32_t length = 0;
    const uint8_t* payload = nullptr;
};

bool readArrayHeader(const Property& property, ArrayHeader& header) noexcept {
    const DataSpan& v = property.value;
    if (v.size() < 12) {
        return false;
    }
    std::memcpy(&header.count, v.begin, 4);
    std::memcpy(&header.encoding, v.begin + 4, 4);
    std::memcpy(&header.length, v.begin + 8, 4);
    header.payload = v.begin + 12;
    return header.length <= v.size() - 12;
}

// Binary array payload into exactly `size` bytes at `values`.
bool readBinaryArrayPayload(const Property& property, void* values, uint64_t size) {
    ArrayHeader header;
    if (!readArrayHeader(property, header)) {
        return false;
    }
    if (header.encoding == 0) {
        if (header.length != size) {
            return false;
        }
        if (size) {
            std::memcpy(values, header.payload, static_cast<size_t>(size));
        }
        return true;
    }
    if (header.encoding == 1) {
        return decompressDeflate(header.payload, header.length, values, size);
    }
    return false;
}

// Checks a binary array against a destination of element type T before anything is allocated:
// gives the byte size its values fill, or fails when the payload cannot hold what the count claims.
template <typename T>
bool arrayByteSize(const Property& property, uint64_t& size) noexcept {
    const uint64_t e = arrayElementSize(property.type);
    ArrayHeader header;
    if (e == 0 || sizeof(T) % e != 0 || !readArrayHeader(property, header)) {
        return false;
    }
    size = e * header.count;
    if (size % sizeof(T) != 0) {
        return false;
    }
    switch (header.encoding) {
    case 0:
        return size == header.length;
    case 1:
        return size <= maxInflatedSize(header.length);
    default:
        return false;
    }
}

template <typename T>
bool readArrayBytes(const Property& property, T* values, uint64_t size) {
    using Kind = ElementKind<T>;
    if (size % sizeof(T) != 0) {
        return false;
    }
    const uint64_t n = size / sizeof(T);
    // An empty array reads as nothing, whatever the destination. Only arrays (binary array codes and
    // starred ASCII lists, all lower case) count so: a binary scalar's "count" is its first four bytes,
    // zero for a double such as 1.0, and an unstarred ASCII list has no count at all.
    if (property.type >= 'a' && property.type <= 'z' && property.getCount() == 0) {
        return true;
    }
    if (!property.value.is_binary) {
        return readTextValues(property, values, n);
    }
    if (property.type == Kind::scalar) {
        uint64_t written = 0;
        const bool ok = readScalarChain<T>(property, [&](const T& element) {
            if (written == n) {
                return false;
            }
            values[written++] = element;
            return true;
        });
        return ok && written == n;
    }
    if (property.type != Kind::array) {
        return false;
    }
    uint64_t claimed = 0;
    if (!arrayByteSize<T>(property, claimed) || claimed != size) {
        return false;
    }
    return readBinaryArrayPayload(property, values, size);
}

template <typename T>
bool parseArrayImpl(const Property& property, Array<T>& out) {
    using Kind = ElementKind<T>;
    if (!property.value.is_binary) {
        parseTextArray(property, out);
        return true;
    }
    if (property.type == Kind::scalar) {
        return readScalarChain<T>(property, [&](const T& element) {
            out.push(element);
            return true;
        });
    }
    if (property.type != Kind::array) {
        return false;
    }
    uint64_t size = 0;
    if (!arrayByteSize<T>(property, size)) {
        return false;
    }
    out.resize(size / sizeof(T));
    return size == 0 || readBinaryArrayPayload(property, out.data, size);
}

int32_t truncateToInt(double v) noexcept {
    if (std::isnan(v)) {
        return 0;
    }
    return v <= -2147483648.0 ? INT32_MIN : v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}

// Reads a property of source type S and converts every k source values into one destination element.
template <typename S, typename D, typename Convert>
bool readConverted(const Property& property, Array<D>& out, Convert convert) {
    Array<S> source;
    if (!parseArray(property, source)) {
        return false;
    }
    constexpr int k = ElementKind<D>::k;
    const uint64_t n = source.count / k;
    out.resize(n);
    for (uint64_t i = 0; i < n; ++i) {
        auto* c = components(out[i]);
        for (int j = 0; j < k; ++j) {
            c[j] = convert(source[i * k + j]);
        }
    }
    return true;
}

bool isFloatCode(uint8_t c) noexcept {
    return c == 'F' || c == 'f';
}

bool isDoubleCode(uint8_t c) noexcept {
    return c == 'D' || c == 'd';
}

template <typename V>
bool readFloatVectors(const Property& property, Array<V>& out) {
    if (!property.value.is_binary) {
        parseTextArray(property, out);
        return true;
    }
    if (isFloatCode(property.type)) {
        return parseArray(property, out);
    }
    if (isDoubleCode(property.type)) {
        return readConverted<double>(property, out, [](double v) { return static_cast<float>(v); });
    }
    return false;
}

}  // namespace

uint64_t compressedArrayClaim(const Property& property) noexcept {
    ArrayHeader header;
    if (!property.value.is_binary || !readArrayHeader(property, header) || header.encoding != 1) {
        return 0;
    }
    return arrayElementSize(property.type) * header.count;
}

uint64_t maxInflatedSize(uint64_t compressed_size) noexcept {
    // Deflate cannot do better than 258 bytes per two bits of input.
    return compressed_size * 1032 + 1024;
}

template <typename T>
bool readArray(const Property& property, T* values, int32_t size_bytes) {
    return size_bytes >= 0 && readArrayBytes(property, values, static_cast<uint64_t>(size_bytes));
}

template <typename T>
bool parseArray(const Property& property, Array<T>& out) {
    return parseArrayImpl(property, out);
}

template <typename T>
void parseTextArray(const Property& property, Array<T>& out) {
    out.release();
    TextFields fields(property);
    T element{};
    while (fieldsLeft(fields)) {
        readTextElement(fields, element);
        out.push(element);
    }
}

bool readIntArray(const Property& property, Array<int32_t>& out) {
    if (!property.value.is_binary) {
        parseTextArray(property, out);
        return true;
    }
    if (property.type == 'I' || property.type == 'i') {
        return parseArray(property, out);
    }
    if (isFloatCode(property.type)) {
        return readConverted<float>(property, out, [](float v) { return truncateToInt(v); });
    }
    if (isDoubleCode(property.type)) {
        return readConverted<double>(property, out, [](double v) { return truncateToInt(v); });
    }
    return false;
}

bool readDoubleArray(const Property& property, Array<double>& out) {
    if (!property.value.is_binary) {
        parseTextArray(property, out);
        return true;
    }
    if (isDoubleCode(property.type)) {
        return parseArray(property, out);
    }
    if (isFloatCode(property.type)) {
        return readConverted<float>(property, out, [](float v) { return static_cast<double>(v); });
    }
    return false;
}

bool readVec2Array(const Property& property, Array<FVec2>& out) {
    return readFloatVectors(property, out);
}

bool readVec3Array(const Property& property, Array<FVec3>& out) {
    return readFloatVectors(property, out);
}

bool readVec4Array(const Property& property, Array<FVec4>& out) {
    return readFloatVectors(property, out);
}

template bool readArray(const Property&, int32_t*, int32_t);
template bool readArray(const Property&, float*, int32_t);
template bool readArray(const Property&, double*, int32_t);
template bool readArray(const Property&, int64_t*, int32_t);
template bool readArray(const Property&, uint64_t*, int32_t);
template bool readArray(const Property&, FVec2*, int32_t);
template bool readArray(const Property&, FVec3*, int32_t);
template bool readArray(const Property&, FVec4*, int32_t);

template bool parseArray(const Property&, Array<int32_t>&);
template bool parseArray(const Property&, Array<float>&);
template bool parseArray(const Property&, Array<double>&);
template bool parseArray(const Property&, Array<int64_t>&);
template bool parseArray(const Property&, Array<FVec2>&);
template bool parseArray(const Property&, Array<FVec3>&);
template bool parseArray(const Property&, Array<FVec4>&);

template void parseTextArray(const Property&, Array<int32_t>&);
template void parseTextArray(const Property&, Array<float>&);
template void parseTextArray(const Property&, Array<double>&);
template void parseTextArray(const Property&, Array<int64_t>&);
template void parseTextArray(const Property&, Array<FVec2>&);
template void parseTextArray(const Property&, Array<FVec3>&);
template void parseTextArray(const Property&, Array<FVec4>&);

// Named object properties.

Element* Object::findProperty(const char* property_name, bool& is_properties60) const noexcept {
    is_properties60 = false;
    Element* list = element ? element->findChild("Properties70") : nullptr;
    if (!list) {
        is_properties60 = true;
        list = element ? element->findChild("Properties60") : nullptr;
    }
    if (!list) {
        return nullptr;
    }
    for (Element* entry = list->child; entry; entry = entry->sibling) {
        if (entry->first_property && entry->first_property->value == property_name) {
            return entry;
        }
    }
    return nullptr;
}

Property* Object::findPropertyValue(const char* property_name) const noexcept {
    bool is_properties60 = false;
    const Element* entry = findProperty(property_name, is_properties60);
    return entry ? entry->getProperty(is_properties60 ? 3 : 4) : nullptr;
}

int32_t Object::readIntProperty(const char* property_name, int32_t default_value) const noexcept {
    const Property* value = findPropertyValue(property_name);
    return value ? value->value.toInt() : default_value;
}

DVec3 Object::readVec3Property(const char* property_name, const DVec3& default_value) const noexcept {
    const Property* x = findPropertyValue(property_name);
    if (!x || !x->next || !x->next->next) {
        return default_value;
    }
    return {x->value.toDouble(), x->next->value.toDouble(), x->next->next->value.toDouble()};
}

}  // namespace fbxdoc
