// One pass over JSON text for the import's pre-read: brackets, member names, strings, numbers and
// literals in file order, without recursion and without building anything, at a small cost per
// byte (numbers are handed over as their text, strings undecoded unless they hold escapes).
//
//   struct Counter { bool StartObject(); bool EndObject(); bool StartArray(); bool EndArray();
//                    bool Key(std::string_view); bool String(std::string_view);
//                    bool Number(std::string_view); bool Literal(); };   // false stops the scan
//   ScanJson(text, counter);
//
// Valid JSON is read exactly as a JSON parser reads it. Text that is not JSON is read on to its end
// rather than refused (the parser refuses it in its own words): whatever the fault, the scan never
// stops short of where a parser would, so it sees at least the nesting a parser would recurse into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "util/nesting_bound.h"

// The body of a JSON string (between its quotes) with its escapes decoded, as UTF-8.
void DecodeJsonEscapes(std::string_view raw, std::string& out);

// The length of the body of the string that starts at `start`: up to its closing quote, or to `end`
// when it has none.
inline size_t JsonStringLength(const char* start, const char* end) {
    const char* p = start;
    while (p < end) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
        if (quote == nullptr) break;
        // A quote after an odd number of backslashes is escaped.
        const char* before = quote;
        while (before > p && before[-1] == '\\') --before;
        if ((quote - before) % 2 == 0) return static_cast<size_t>(quote - start);
        p = quote + 1;
    }
    return static_cast<size_t>(end - start);
}

// The bytes that end a number or a literal.
inline constexpr std::array<bool, 256> kJsonDelimiters = [] {
    std::array<bool, 256> delimiters{};
    for (const char c : std::string_view(",]}[{\": \t\n\r")) delimiters[static_cast<uint8_t>(c)] = true;
    return delimiters;
}();

template <typename Handler>
void ScanJson(std::string_view text, Handler& handler) {
    // Whether each open container is an object, as deep as the bound and one past it (deeper, the
    // file is refused by its depth and only the brackets matter).
    std::array<bool, kMaxTextNesting + 2> objectAt{};
    constexpr int64_t kKnownDepth = kMaxTextNesting + 1;
    int64_t depth = 0;
    bool expectKey = false;
    std::string decoded;
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto inObject = [&] { return depth > 0 && depth <= kKnownDepth && objectAt[static_cast<size_t>(depth)]; };
    while (p < end) {
        const char c = *p;
        switch (c) {
            case '{':
            case '[': {
                ++p;
                ++depth;
                const bool object = c == '{';
                if (depth <= kKnownDepth) objectAt[static_cast<size_t>(depth)] = object;
                expectKey = object;
                if (!(object ? handler.StartObject() : handler.StartArray())) return;
                break;
            }
            case '}':
            case ']': {
                ++p;
                expectKey = false;
                if (depth == 0) break;  // a stray closer opens nothing
                const bool object = depth <= kKnownDepth ? objectAt[static_cast<size_t>(depth)] : c == '}';
                --depth;
                if (!(object ? handler.EndObject() : handler.EndArray())) return;
                break;
            }
            case ',':
                ++p;
                expectKey = inObject();
                break;
            case ' ':
            case '\t':
            case '\n':
            case '\r':
            case ':':
                ++p;
                break;
            case '"': {
                const char* const start = ++p;
                const size_t length = JsonStringLength(start, end);
                p = start + length;
                const bool escaped = std::memchr(start, '\\', length) != nullptr;
                std::string_view value(start, length);
                if (p < end) ++p;  // the closing quote
                if (escaped) {
                    DecodeJsonEscapes(value, decoded);
                    value = decoded;
                }
                const bool key = expectKey;
                expectKey = false;
                if (!(key ? handler.Key(value) : handler.String(value))) return;
                break;
            }
            default: {
                const char* const start = p;
                while (p < end && !kJsonDelimiters[static_cast<uint8_t>(*p)]) ++p;
                const std::string_view token(start, static_cast<size_t>(p - start));
                expectKey = false;
                const bool literal = token == "true" || token == "false" || token == "null";
                if (!(literal ? handler.Literal() : handler.Number(token))) return;
                break;
            }
        }
    }
}
