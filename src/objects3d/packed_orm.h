// The pixel work behind Material::FinalizeMetallicRoughnessTexture, apart from GL.
//
// A source is one single-channel-like texture (1 byte per pixel, or grey RGB / RGBA); its first
// byte per pixel is the channel value. Every check that fails ends the process through ExitMsg with
// a message naming the source by its label ("AO", "Roughness", "Metallic").
#pragma once

#include <cstdint>
#include <vector>

class Texture;

// One checked source: its pixel bytes (null when there is none) and its bytes per pixel (0 then).
struct PBRTextureSource {
    const std::vector<uint8_t>* pixels = nullptr;
    uint32_t bytes_per_pixel = 0;
};

// Reads and checks one source against the base size: the same width and height, 1, 3 or 4 bytes
// per pixel, grey when it has 3 or 4, and enough pixel bytes for its size.
PBRTextureSource FinalizePBRTextures(int32_t width, int32_t height, const Texture* source, const char* label);

// The byte a factor fills a channel with: clamp(factor, 0, 1) x 255 rounded; NaN counts as 0.
uint8_t FactorByte(float factor);

// The packed RGB pixels (width x height x 3): red from the occlusion source or 255, green from the
// roughness source or its factor, blue from the metallic source or its factor.
std::vector<uint8_t> PackOrmPixels(int32_t width, int32_t height, const PBRTextureSource& occlusion,
                                   const PBRTextureSource& roughness, float roughnessFactor,
                                   const PBRTextureSource& metallic, float metallicFactor);
