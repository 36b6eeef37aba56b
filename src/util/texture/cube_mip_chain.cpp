/*
 * Works out a cube map's mip count and the size and roughness of each prefilter level, without any
 * GL calls.
 */
#include "util/texture/cube_mip_chain.h"

#include <algorithm>

int32_t CubeMipCount(int32_t width, int32_t height, bool mipmaps) {
    if (!mipmaps) return 1;
    int32_t side = std::max(width, height);
    int32_t count = 1;
    while (side > 1) {
        side /= 2;
        ++count;
    }
    return count;
}

std::vector<PrefilterLevel> PrefilterLevels(int32_t width, int32_t height, bool mipmaps) {
    const auto mipCount = static_cast<float>(CubeMipCount(width, height, mipmaps));
    std::vector<PrefilterLevel> levels;
    int32_t level = 0;
    for (int32_t w = width, h = height; w > 0 && h > 0; w /= 2, h /= 2, ++level) {
        // A 256x256 face with mipmaps has 9 levels, so the last, 1x1, gets 8 / 9 * 0.85, about
        // 0.756; the roughness stays below 0.85.
        levels.push_back({level, w, h, static_cast<float>(level) / mipCount * 0.85f});
    }
    return levels;
}

bool CanPrefilter(int32_t width, int32_t height, uint32_t bitsPerPixel) {
    const uint32_t bytesPerPixel = bitsPerPixel / 8;
    return width == height && width % 2 == 0 && (bytesPerPixel == 3 || bytesPerPixel == 4);
}
