/*
 * Answers lookups on the element tree and reads property values. Searches walk the sibling and
 * next chains from the front, so their cost grows with chain length and the first match wins.
 * Array reads of every type go to the shared readArray.
 */
#include "fbxdoc/element.h"

#include <cstring>

#include "fbxdoc/property_values.h"

namespace fbxdoc {

uint32_t Property::getCount() const {
    if (!value.is_binary) {
        return count;
    }
    // A value shorter than four bytes ('C', 'Y') counts with the bytes it has.
    uint8_t bytes[4] = {};
    // The unread bytes stay zero, so a one-byte value 7 counts as 7. Assembling by shifts gives
    // the same number on any byte order.
    const size_t n = value.size() < 4 ? value.size() : 4;
    if (n) {
        std::memcpy(bytes, value.begin, n);
    }
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The size is in bytes, not elements: three int64 values need 24.
bool Property::getValues(int64_t* values, int32_t size_bytes) const {
    return readArray(*this, values, size_bytes);
}

bool Property::getValues(uint64_t* values, int32_t size_bytes) const {
    return readArray(*this, values, size_bytes);
}

bool Property::getValues(float* values, int32_t size_bytes) const {
    return readArray(*this, values, size_bytes);
}

bool Property::getValues(int32_t* values, int32_t size_bytes) const {
    return readArray(*this, values, size_bytes);
}

bool Property::getValues(double* values, int32_t size_bytes) const {
    return readArray(*this, values, size_bytes);
}

Element* Element::findChild(const char* name) const noexcept {
    for (Element* e = child; e; e = e->sibling) {
        if (e->id == name) {
            return e;
        }
    }
    return nullptr;
}

Property* Element::childValue(const char* name) const noexcept {
    const Element* found = findChild(name);
    return found ? found->first_property : nullptr;
}

Property* Element::getProperty(int index) const noexcept {
    Property* p = first_property;
    // Index 0 returns the first property, and so does a negative index, since the loop never runs.
    for (int i = 0; p && i < index; ++i) {
        p = p->next;
    }
    return p;
}

}  // namespace fbxdoc
