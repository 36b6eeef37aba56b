// Small encoded images for texture tests, made in memory.
#pragma once

#include <cstdint>
#include <vector>

// A PNG of 1 (grey), 2 (grey and alpha), 3 (RGB) or 4 (RGBA) channels at 8 or 16 bits per sample;
// samples row by row from the top, big-endian for 16 bits.
std::vector<uint8_t> EncodePng(int width, int height, int channels, int bitDepth, const std::vector<uint8_t>& samples);

// An uncompressed Radiance HDR picture (width below 8), RGBE pixels row by row from the top.
std::vector<uint8_t> EncodeHdr(int width, int height, const std::vector<uint8_t>& rgbe);

// An 8 x 8 baseline JPEG with one (grey) component, every pixel 128.
std::vector<uint8_t> GreyJpeg();
