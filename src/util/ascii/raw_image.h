// Raw 16-colour images: headerless files of one byte per pixel, rows top to bottom, each byte a
// colour index whose bit 0 is red and bit 2 blue. Reading remaps them to the ASCII palette
// (ascii_cells.h), which has blue in bit 0 and red in bit 2; brightness (bit 3) stays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// File colour index to palette index.
inline constexpr std::array<uint8_t, 16> kRawColourRemap = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

class RawImageError : public std::runtime_error {
public:
    explicit RawImageError(const std::string& message) : std::runtime_error(message) {}
};

// The first count bytes of the file, remapped. The file must hold at least count bytes (the
// caller checks and words that error). Throws RawImageError("colour index {} at byte {} is
// above 15") for a byte without a palette colour.
std::vector<uint8_t> remapRawPixels(const std::vector<uint8_t>& file, size_t count);
