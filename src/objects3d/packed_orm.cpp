/*
 * Packs separate occlusion, roughness and metallic maps into the three byte channels of one
 * texture for a material. Material::FinalizeMetallicRoughnessTexture picks the base size, has each
 * map checked by FinalizePBRTextures, gives the results to PackOrmPixels and wraps the bytes in a
 * Texture. The checks have to come first, because the packing loops index the source bytes without
 * testing bounds. Each checked source points into its texture's own pixel vector, so the textures
 * must stay alive and unchanged until packing is done.
 */
#include "objects3d/packed_orm.h"

#include <algorithm>
#include <cmath>

#include "objects3d/material.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

// Copies the first byte of every source pixel into one channel of the packed pixels.
void CopyChannel(std::vector<uint8_t>& packed, std::size_t channel, const PBRTextureSource& source) {
    // The packed size alone sets the count, so the source must hold at least this many pixels.
    // With 4-byte sources and channel 1, pixel 2 is read from byte 8 and written to byte 7.
    const std::size_t pixels = packed.size() / 3;
    for (std::size_t i = 0; i < pixels; ++i) {
        packed[i * 3 + channel] = (*source.pixels)[i * source.bytes_per_pixel];
    }
}

void FillChannel(std::vector<uint8_t>& packed, std::size_t channel, uint8_t value) {
    for (std::size_t i = channel; i < packed.size(); i += 3) {
        packed[i] = value;
    }
}

}  // namespace

PBRTextureSource FinalizePBRTextures(int32_t width, int32_t height, const Texture* source, const char* label) {
    // A missing map is no error: the null pixels tell PackOrmPixels to use a factor, or 255 for
    // occlusion.
    if (source == nullptr) {
        return {};
    }
    if (source->_width != width || source->_height != height) {
        ExitMsg(__FILE__, __LINE__, "FinalizePBRTextures: '{}' dims {}x{} mismatch base {}x{}", label, source->_width,
                source->_height, width, height);
    }
    // _bpp counts bits: 24 becomes 3, and anything under 8 becomes 0 and stops at the next check.
    const uint32_t bytes = source->_bpp / 8;
    if (bytes == 0) {
        ExitMsg(__FILE__, __LINE__, "FinalizePBRTextures: '{}' invalid bpp {}", label, bytes);
    }
    if (bytes != 1 && bytes != 3 && bytes != 4) {
        ExitMsg(__FILE__, __LINE__, "Unsupported bytes_per_pixel {} for '{}'", bytes, label);
    }
    // The pixels are read below for every position of the base size: a texture that kept fewer
    // bytes (a render target, or one whose image was released) cannot be a source.
    const std::vector<uint8_t>& pixels = source->imageData;
    // Widened before multiplying: 32768 x 32768 at 4 bytes is 4294967296, one more than 32 bits
    // can hold.
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes;
    if (pixels.size() < needed) {
        ExitMsg(__FILE__, __LINE__, "FinalizePBRTextures: '{}' holds {} bytes of pixels, {}x{} need {}", label,
                pixels.size(), width, height, needed);
    }
    // Only the first byte of each pixel is packed later, so a coloured map would lose data
    // unnoticed. The comparison is exact, and alpha is not looked at.
    if (bytes >= 3) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const std::size_t at =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                    bytes;
                const uint8_t r = pixels[at];
                const uint8_t g = pixels[at + 1];
                const uint8_t b = pixels[at + 2];
                if (r != g || g != b) {
                    ExitMsg(__FILE__, __LINE__,
                            "Texture '{}' is not single-channel-like (RGB differ at {},{}: {} {} {})", label, x, y, r,
                            g, b);
                }
            }
        }
    }
    return {&pixels, bytes};
}

uint8_t FactorByte(float factor) {
    // Clamping does not remove a NaN, and converting one to uint8_t is undefined, so it is
    // replaced first.
    const float clamped = std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
    // Adding 0.5 before cutting rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1
    // gives 255.5, cut to 255.
    const float scaled = std::trunc(clamped * 255.0f + 0.5f);
    return static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

std::vector<uint8_t> PackOrmPixels(int32_t width, int32_t height, const PBRTextureSource& occlusion,
                                   const PBRTextureSource& roughness, float roughnessFactor,
                                   const PBRTextureSource& metallic, float metallicFactor) {
    // Green and blue are overwritten on either branch below, so the initial 255 lasts only in red,
    // when there is no occlusion source.
    std::vector<uint8_t> packed(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 255);
    if (occlusion.pixels != nullptr) {
        CopyChannel(packed, 0, occlusion);
    }
    // A texture replaces the factor, which is not multiplied in here; metallic follows the same
    // rule.
    if (roughness.pixels != nullptr) {
        LogVerbose("    roughness texture");
        CopyChannel(packed, 1, roughness);
    } else {
        LogVerbose("    roughness factor {}", roughnessFactor);
        FillChannel(packed, 1, FactorByte(roughnessFactor));
    }
    if (metallic.pixels != nullptr) {
        LogVerbose("    metallic texture");
        CopyChannel(packed, 2, metallic);
    } else {
        LogVerbose("    metallic factor {}", metallicFactor);
        FillChannel(packed, 2, FactorByte(metallicFactor));
    }
    return packed;
}

void Material::FinalizeMetallicRoughnessTexture() {
    // An occlusion map alone does not start the packing, and a texture that is already there is
    // kept, so repeated calls build it once.
    if (metallic_roughness_texture || (!roughness_texture && !metallic_texture)) {
        return;
    }
    // Roughness sets the size when both maps exist. Nothing is rescaled, so the other maps must
    // match it exactly.
    const Texture& base = roughness_texture ? *roughness_texture : *metallic_texture;
    const int32_t width = base._width;
    const int32_t height = base._height;
    if (width <= 0 || height <= 0 || base._bpp < 8) {
        ExitMsg(__FILE__, __LINE__, "FinalizeMetallicRoughnessTexture: invalid base texture dims for '{}'", name);
    }
    const PBRTextureSource occlusion = FinalizePBRTextures(width, height, occlusion_texture.get(), "AO");
    const PBRTextureSource rough = FinalizePBRTextures(width, height, roughness_texture.get(), "Roughness");
    const PBRTextureSource metal = FinalizePBRTextures(width, height, metallic_texture.get(), "Metallic");
    LogVerbose("  Material '{}' assembling Metallic/Roughness texture from:", name);
    // `rough` and `metal` are the checked textures; `roughness` and `metallic` are the material's
    // factors, used where a texture is absent.
    const std::vector<uint8_t> packed = PackOrmPixels(width, height, occlusion, rough, roughness, metal, metallic);
    metallic_roughness_texture =
        std::make_shared<Texture>(name + "_packed_ORM", packed, 3, width, height, true, true, GL_LINEAR, GL_LINEAR);
}
