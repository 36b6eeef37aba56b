/*
 * Turns file bytes into palette indices, and throws instead of returning a partial image.
 */
#include "util/ascii/raw_image.h"

#include <fmt/core.h>

std::vector<uint8_t> remapRawPixels(const std::vector<uint8_t>& file, size_t count) {
    if (file.size() < count) {
        throw RawImageError(fmt::format("only {} bytes for {} pixels", file.size(), count));
    }
    std::vector<uint8_t> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t index = file[i];
        // Tested before the lookup, since the table ends at 15. Bytes after the first count are
        // not examined.
        if (index >= kRawColourRemap.size()) {
            throw RawImageError(fmt::format("colour index {} at byte {} is above 15", index, i));
        }
        pixels[i] = kRawColourRemap[index];
    }
    return pixels;
}
