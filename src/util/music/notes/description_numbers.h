// Numbers as the music description and its template files write them, read from the start of an
// element's text: leading blanks skipped, the rest of the text after the number ignored.
//
// Integers are decimal (leading zeros allowed: "08" is 8) or hexadecimal after "0x"; decimal
// numbers are in the C locale's form. A result of std::nullopt means that the text does not begin
// with a number; empty text is told apart by is_blank().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// True for text that is empty or only blanks.
bool is_blank(std::string_view text);

// An integer; std::nullopt without one or when it does not fit 32 bits.
std::optional<int32_t> scan_integer(std::string_view text);

// A finite decimal number; std::nullopt without one.
std::optional<double> scan_decimal(std::string_view text);

// Times, tempos and envelope values are kept in single precision: a number of larger magnitude is
// none of them, and the readers refuse it.
constexpr double kLargestNoteNumber = 1e30;

// A note-length denominator: an integer optionally followed by a word whose first letter "t" or
// "T" marks a triplet ("8t", "8 T", "8triplet").
struct Denominator {
    std::optional<int32_t> value;
    bool triplet = false;
};
Denominator scan_denominator(std::string_view text);

// A decimal number as the standard library's string-to-double conversion reads it; throws
// std::invalid_argument("invalid stod argument") or std::out_of_range("stod argument out of range").
double string_to_double(const std::string& text);
