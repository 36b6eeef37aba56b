/*
 * Reads numbers and hexadecimal colours out of attribute text. The list reader and the
 * single-number reader share one scanner, which reports a status, a value and the number of
 * characters it used. The list reader turns a bad status into an exception or the end of a piece,
 * while the single reader returns nothing for it. The colour reader does its own digit loop and
 * does not use the scanner.
 */
#include "util/vectorengine/svg_numbers.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Vectors {

namespace {

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

enum class NumberStatus { Ok, NotANumber, OutOfRange };

struct ScannedNumber {
    NumberStatus status = NumberStatus::NotANumber;
    float value = 0.0f;
    size_t length = 0;  // characters taken from the text
};

// Reads one number of SVG's grammar at the start of the text.
ScannedNumber scanNumber(std::string_view text) {
    ScannedNumber result;
    size_t i = 0;
    // The sign is taken by hand because std::from_chars accepts no plus sign; a minus is applied
    // at the end.
    const bool hasSign = i < text.size() && (text[i] == '+' || text[i] == '-');
    if (hasSign) {
        ++i;
    }
    const size_t mantissaStart = i;
    bool integerNonZero = false;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        integerNonZero = integerNonZero || text[i] != '0';
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    } else if (i < text.size() && text[i] == '.' && digits > 0) {
        ++i;  // "5." is 5
    }
    if (digits == 0) {
        return result;
    }
    bool negativeExponent = false;
    bool hasExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        // The exponent counts only when a digit follows, so "10em" reads as 10 with length 2 and
        // leaves "em" in the text.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            hasExponent = true;
            i = j;
        }
    }
    result.length = i;
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + i;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports the same error for too large and too small values and leaves value
        // unchanged. The exponent's sign tells them apart, or without an exponent whether the
        // integer part is zero: 1e-400 becomes 0, 1e400 is refused.
        const bool underflow = hasExponent ? negativeExponent : !integerNonZero;
        if (!underflow) {
            result.status = NumberStatus::OutOfRange;
            return result;
        }
        value = 0.0;
    } else if (error != std::errc() || end != last) {
        return result;
    }
    // This has to come before the cast, as converting a double beyond float's range is undefined
    // behaviour.
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) {
        result.status = NumberStatus::OutOfRange;
        return result;
    }
    const bool negative = hasSign && text[0] == '-';
    result.value = static_cast<float>(negative ? -value : value);
    result.status = NumberStatus::Ok;
    return result;
}

// Takes numbers off the front until the piece is used up: "10-5" gives 10, then -5. Text that is
// no number is an error only at the start of the piece, but a value out of range throws at any
// position. A successful scan uses at least one character, so the loop ends.
void appendPieceNumbers(std::string_view piece, std::vector<float>& values) {
    bool first = true;
    while (!piece.empty()) {
        const ScannedNumber number = scanNumber(piece);
        if (number.status == NumberStatus::OutOfRange) {
            throw std::out_of_range("stof argument out of range");
        }
        if (number.status != NumberStatus::Ok) {
            if (first) {
                throw std::invalid_argument("invalid stof argument");
            }
            return;  // trailing text such as a unit is ignored
        }
        values.push_back(number.value);
        piece.remove_prefix(number.length);
        first = false;
    }
}

}  // namespace

std::vector<float> parseFloatList(std::string_view text) {
    std::vector<float> values;
    size_t i = 0;
    while (i < text.size()) {
        // Separators are skipped however many there are, so "1,,2" gives two values and an empty
        // text gives an empty list.
        while (i < text.size() && (isSpace(text[i]) || text[i] == ',')) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != ',') {
            ++i;
        }
        if (i > start) {
            appendPieceNumbers(text.substr(start, i - start), values);
        }
    }
    return values;
}

std::optional<float> readLeadingNumber(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    const ScannedNumber number = scanNumber(text);
    if (number.status != NumberStatus::Ok) {
        return std::nullopt;
    }
    return number.value;
}

std::optional<uint32_t> readHexColour(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The prefix is dropped only when a hexadecimal digit follows it; in "#0xg" the 0 is read as
    // the value and reading stops at the x.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[2]))) {
        text.remove_prefix(2);
    }
    uint32_t value = 0;
    size_t digits = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        // Unsigned arithmetic wraps, so "#123456789" keeps 0x23456789. Short forms are not
        // widened: "#fff" is 0xfff.
        value = value * 16u + static_cast<uint32_t>(digit);
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // Negation wraps modulo 2^32 too: "#-1" gives 0xffffffff.
    return negative ? 0u - value : value;
}

}  // namespace Vectors
