// Text-mode reads as the engine's loaders expect them: a C open mode without "b" reads text, and
// every CR LF pair becomes a single LF (a lone CR stays). The system's C library does not do this
// here, so the data layer does, and a packed file and a loose file give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

bool is_text_mode(std::string_view openMode) noexcept;

// Rewrites bytes[0, size) in place; returns the new size (at most size).
size_t translate_crlf(uint8_t* bytes, size_t size) noexcept;
