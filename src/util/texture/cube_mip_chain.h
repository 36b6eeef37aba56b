// The mip chain of a cube map and the plan of its prefiltering pass: pure arithmetic.
#pragma once

#include <cstdint>
#include <vector>

// floor(log2(max(width, height))) + 1 with mipmaps, else 1 (and 1 for an empty face).
int32_t CubeMipCount(int32_t width, int32_t height, bool mipmaps);

struct PrefilterLevel {
    int32_t level = 0;
    int32_t width = 0;
    int32_t height = 0;
    float roughness = 0.0f;  // level / mip count x 0.85
};

// One entry per level, from the full size down, halving (integer division) while both sides are
// above 0.
std::vector<PrefilterLevel> PrefilterLevels(int32_t width, int32_t height, bool mipmaps);

// What prefiltering needs of the faces: square, an even width, 3 or 4 bytes per pixel.
bool CanPrefilter(int32_t width, int32_t height, uint32_t bitsPerPixel);
