/*
 * Reads numbers from the start of a text with two scanners, a hand-written one for integers and
 * std::from_chars for decimals. Both skip leading blanks and report failure as an empty optional.
 * The integer scanner also says where it stopped, which lets scan_denominator look for a triplet
 * mark after the number.
 */
#include "util/music/notes/description_numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

size_t skip_blanks(std::string_view text, size_t position) {
    while (position < text.size() && is_space(text[position])) {
        ++position;
    }
    return position;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The integer at the start of the text and the position after it.
struct ScannedInteger {
    std::optional<int32_t> value;
    size_t end = 0;
};

// For "-0x1F" the sign is taken, the prefix switches to base 16, and 1 * 16 + 15 gives -31 with
// end at 5.
ScannedInteger scan_integer_at(std::string_view text) {
    size_t position = skip_blanks(text, 0);
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    int base = 10;
    // The prefix counts only with a hex digit behind it: "0xg" is the decimal 0, ending before the
    // x.
    if (position + 2 < text.size() && text[position] == '0' && (text[position + 1] == 'x' || text[position + 1] == 'X') &&
        is_hex_digit(text[position + 2])) {
        base = 16;
        position += 2;
    }
    int64_t magnitude = 0;
    const size_t digits_start = position;
    while (position < text.size()) {
        const char c = text[position];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        magnitude = magnitude * base + digit;
        // The limit is one above the largest int32_t so that "-2147483648" gets through; the check
        // after the loop refuses the positive 2147483648. Leaving early also keeps a long run of
        // digits from overflowing the 64-bit magnitude.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            return {std::nullopt, position};
        }
        ++position;
    }
    if (position == digits_start) {
        return {std::nullopt, position};
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
        return {std::nullopt, position};
    }
    return {static_cast<int32_t>(value), position};
}

}  // namespace

bool is_blank(std::string_view text) { return skip_blanks(text, 0) == text.size(); }

std::optional<int32_t> scan_integer(std::string_view text) { return scan_integer_at(text).value; }

std::optional<double> scan_decimal(std::string_view text) {
    size_t position = skip_blanks(text, 0);
    // std::from_chars takes a minus but no plus, so the plus is stepped over here. In "+-5" it
    // stays, which makes the conversion fail instead of giving -5.
    if (position < text.size() && text[position] == '+' && position + 1 < text.size() && text[position + 1] != '-') {
        ++position;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + position, text.data() + text.size(), value);
    // std::from_chars also accepts "inf" and "nan", hence the test for a finite value.
    if (error != std::errc() || end == text.data() + position || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

Denominator scan_denominator(std::string_view text) {
    const ScannedInteger number = scan_integer_at(text);
    Denominator result{number.value, false};
    if (!number.value) {
        return result;
    }
    // The search starts where the number ended: in "8 T" that is index 1, and the T is found at
    // index 2.
    const size_t suffix = skip_blanks(text, number.end);
    result.triplet = suffix < text.size() && (text[suffix] == 't' || text[suffix] == 'T');
    return result;
}

double string_to_double(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod does not reset errno on success, so an old ERANGE would look like a failure of this
    // call.
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin) {
        throw std::invalid_argument("invalid stod argument");
    }
    if (errno == ERANGE) {
        throw std::out_of_range("stod argument out of range");
    }
    return value;
}
