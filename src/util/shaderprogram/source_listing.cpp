/*
 * Lists text with line numbers by jumping from one line feed to the next.
 */
#include "util/shaderprogram/source_listing.h"

#include <fmt/core.h>

std::string NumberSourceLines(std::string_view text) {
    std::string listing;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        // The + 1 keeps the line feed, so "a\nb\n" gives "   1: a\n   2: b\n".
        listing += fmt::format("{:4}: {}", number, text.substr(start, end - start + 1));
        ++number;
        start = end + 1;
    }
    return listing;
}
