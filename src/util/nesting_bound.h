// How deeply the text files the engine reads (glTF JSON, music descriptions, Live sets, SVG) may
// nest their arrays, objects or elements. Parsers of such text recurse, so a file nested deeper than
// this is refused before or while it is parsed, never by recursing into it.
#pragma once

#include <cstdint>

inline constexpr int32_t kMaxTextNesting = 256;
