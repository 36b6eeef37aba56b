// Turning property values into numbers.
//
// - readArray: fills a caller's buffer of exactly `size_bytes` bytes (the getValues of a property).
// - parseArray: fills a growable array from a property of the element type's own codes.
// - parseTextArray: fills a growable array from ASCII values (a starred comma list, or the chain of
//   single-value properties that older files write).
// - readIntArray ... readVec4Array: growable readers that also convert between float, double and
//   integer codes.
// Every reader reports failure only through its result, never allocates more than the file's bytes
// can fill, and never leaves part of a fixed destination unwritten on success.
#pragma once

#include <cstdint>

#include "fbxdoc/array.h"
#include "fbxdoc/element.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

// Fills `values` (size_bytes bytes) completely or fails. Instances: int32_t, float, double,
// int64_t, uint64_t, FVec2, FVec3, FVec4.
template <typename T>
bool readArray(const Property& property, T* values, int32_t size_bytes);

// Instances: int32_t, float, double, FVec2, FVec3, FVec4.
template <typename T>
bool parseArray(const Property& property, Array<T>& out);

template <typename T>
void parseTextArray(const Property& property, Array<T>& out);

bool readIntArray(const Property& property, Array<int32_t>& out);
bool readDoubleArray(const Property& property, Array<double>& out);
bool readVec2Array(const Property& property, Array<FVec2>& out);
bool readVec3Array(const Property& property, Array<FVec3>& out);
bool readVec4Array(const Property& property, Array<FVec4>& out);

// Largest number of bytes a zlib stream of `compressed_size` bytes can inflate to.
uint64_t maxInflatedSize(uint64_t compressed_size) noexcept;

// The bytes a compressed binary array claims to inflate to (count x element size); 0 for every
// other property.
uint64_t compressedArrayClaim(const Property& property) noexcept;

}  // namespace fbxdoc
