// Number readers of the SVG subset: lists of numbers, single leading numbers and hex colours.
//
// Numbers follow SVG's grammar: an optional sign, digits with an optional fraction, an optional
// exponent; a number ends where the next one begins, so "10-5" is 10 and -5 and "0.5.5" is 0.5
// and 0.5. Reading is locale-independent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vectors {

// Splits the text at commas and whitespace and reads each piece's numbers. A piece ends at the
// first character that does not continue or start a number ("10px" is 10). Throws
// std::invalid_argument("invalid stof argument") for a piece that does not begin with a number and
// std::out_of_range("stof argument out of range") for a value beyond float range.
std::vector<float> parseFloatList(std::string_view text);

// The number at the start of the text after leading whitespace ("800px" is 800, "100%" is 100);
// nothing when the text does not begin with a number or the value is beyond float range.
std::optional<float> readLeadingNumber(std::string_view text);

// A colour written "#" and hexadecimal digits (an optional sign and "0x" are accepted, as C's
// "#%x" does); the value keeps its low 32 bits. Nothing when the text is not of that form.
std::optional<uint32_t> readHexColour(std::string_view text);

}  // namespace Vectors
