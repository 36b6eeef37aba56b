#include "objects3d/gltf_loader/gltf_json_scan.h"

namespace {

// The value of four hex digits at `at`; -1 when they are not four hex digits.
int32_t HexQuad(std::string_view raw, size_t at) {
    if (at + 4 > raw.size()) return -1;
    int32_t value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = raw[i];
        const int32_t digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Lead bits give the byte count and each later byte carries six bits: 0xE9 becomes C3 A9.
void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

// `raw` must not view `out`, which is emptied before the first read.
void DecodeJsonEscapes(std::string_view raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is copied, which keeps the read
        // of the next character in range.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const char escape = raw[++i];
        switch (escape) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                const int32_t high = HexQuad(raw, i + 1);
                if (high < 0) {  // not JSON; kept as written
                    out += "\\u";
                    break;
                }
                // Leaves `i` on the last hex digit, since the loop's own step moves past it.
                i += 4;
                uint32_t code = static_cast<uint32_t>(high);
                // A surrogate pair spells one character beyond the first 65536.
                if (high >= 0xD800 && high <= 0xDBFF && i + 2 < raw.size() && raw[i + 1] == '\\' && raw[i + 2] == 'u') {
                    const int32_t low = HexQuad(raw, i + 3);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        code = 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
                        i += 6;
                    }
                }
                AppendUtf8(code, out);
                break;
            }
            default: out += escape; break;  // '"', '\\', '/' stand for themselves
        }
    }
}
