// The document tree of an FBX file: elements with a name, a chain of typed properties and a chain of
// children, as written in the file. Every name and value is a span into the scene's copy of the
// bytes. Elements and properties live in the scene's pages and are never freed one by one.
//
// Property type codes: 'C' byte, 'Y' int16, 'I' int32, 'F' float, 'D' double, 'L' int64, 'S' string,
// 'R' raw bytes (span from the 4-byte length on), 'b' 'c' 'i' 'f' 'd' 'l' arrays (binary span from the
// 12-byte array header on; ASCII span of the comma list), 'T' 'W' letters and ' ' an empty ASCII field.
#pragma once

#include <cstdint>

#include "fbxdoc/data_span.h"

namespace fbxdoc {

class IElementProperty {
public:
    virtual ~IElementProperty() = default;
    virtual uint8_t getType() const = 0;
    virtual IElementProperty* getNext() const = 0;
    virtual DataSpan getValue() const = 0;
    // Binary: the unsigned 32-bit number in the value's first four bytes (an array's element count);
    // ASCII: the number of values of a starred array, 0 otherwise.
    virtual uint32_t getCount() const = 0;
    // Fill a buffer of exactly `size_bytes` bytes with the property's values; false when the values
    // do not fill it exactly or cannot be read.
    virtual bool getValues(int64_t* values, int32_t size_bytes) const = 0;
    virtual bool getValues(uint64_t* values, int32_t size_bytes) const = 0;
    virtual bool getValues(float* values, int32_t size_bytes) const = 0;
    virtual bool getValues(int32_t* values, int32_t size_bytes) const = 0;
    virtual bool getValues(double* values, int32_t size_bytes) const = 0;

protected:
    IElementProperty() = default;
    IElementProperty(const IElementProperty&) = default;
    IElementProperty& operator=(const IElementProperty&) = default;
};

class IElement {
public:
    virtual ~IElement() = default;
    virtual IElement* getFirstChild() const = 0;
    virtual IElement* getSibling() const = 0;
    virtual DataSpan getID() const = 0;
    virtual IElementProperty* getFirstProperty() const = 0;

protected:
    IElement() = default;
    IElement(const IElement&) = default;
    IElement& operator=(const IElement&) = default;
};

struct Property final : IElementProperty {
    static constexpr bool released_without_destructor = true;

    uint32_t count = 0;
    uint8_t type = 'I';
    DataSpan value;
    Property* next = nullptr;

    uint8_t getType() const override { return type; }
    Property* getNext() const override { return next; }
    DataSpan getValue() const override { return value; }
    uint32_t getCount() const override;
    bool getValues(int64_t* values, int32_t size_bytes) const override;
    bool getValues(uint64_t* values, int32_t size_bytes) const override;
    bool getValues(float* values, int32_t size_bytes) const override;
    bool getValues(int32_t* values, int32_t size_bytes) const override;
    bool getValues(double* values, int32_t size_bytes) const override;
};

struct Element final : IElement {
    static constexpr bool released_without_destructor = true;

    DataSpan id;
    Element* child = nullptr;
    Element* sibling = nullptr;
    Property* first_property = nullptr;

    Element* getFirstChild() const override { return child; }
    Element* getSibling() const override { return sibling; }
    DataSpan getID() const override { return id; }
    Property* getFirstProperty() const override { return first_property; }

    // The first child whose name equals `name`, null when none.
    Element* findChild(const char* name) const noexcept;
    // The first property of the first child named `name`, null when there is no such child or it
    // has no property.
    Property* childValue(const char* name) const noexcept;
    // The property at `index` in the chain, null when the chain is shorter.
    Property* getProperty(int index) const noexcept;
};

}  // namespace fbxdoc
