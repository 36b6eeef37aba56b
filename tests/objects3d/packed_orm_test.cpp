// The packed occlusion-roughness-metallic pixels: source checks, factor bytes and channel packing,
// without GL (the textures involved never get a GL object).
#include "objects3d/packed_orm.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "objects3d/material.h"
#include "support/fatal_exit.h"
#include "util/texture/texture.h"

namespace {

// A texture as loading leaves it: size, bits per pixel and the kept pixel bytes, no GL object.
std::shared_ptr<Texture> Image(int32_t width, int32_t height, uint32_t bytesPerPixel, std::vector<uint8_t> pixels) {
    auto texture = std::make_shared<Texture>();
    texture->_width = width;
    texture->_height = height;
    // Depth is kept in bits, so 3 bytes become 24. The pixel vector is not checked against the
    // size, which lets the tests below build textures with too few bytes.
    texture->_bpp = bytesPerPixel * 8;
    texture->imageData = std::move(pixels);
    return texture;
}

TEST(PackedOrmTest, FactorsFillAChannelRoundedAndClamped) {
    // 0.5 gives 127.5 and must round up to 128. 0.9f lies just below 0.9, and its product reaches
    // 229.5 only through float rounding; in double it would stay below and round to 229. NaN
    // compares false with both limits, so a plain clamp would not catch it, yet 0 is expected.
    const struct {
        float factor;
        uint8_t byte;
    } cases[] = {{0.5f, 128},
                 {1.7f, 255},
                 {-0.2f, 0},
                 {0.0f, 0},
                 {1.0f, 255},
                 {0.9f, 230},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FactorByte(c.factor), c.byte) << c.factor;
    }
}

TEST(PackedOrmTest, ChannelsComeFromSourcesOrFactors) {
    const auto metallic = Image(2, 1, 1, {10, 20});
    // Alpha differs from the grey value in both pixels, so it must not count in the grey check.
    const auto occlusion = Image(2, 1, 4, {7, 7, 7, 255, 9, 9, 9, 0});
    const PBRTextureSource metal = FinalizePBRTextures(2, 1, metallic.get(), "Metallic");
    EXPECT_EQ(metal.bytes_per_pixel, 1u);
    // A source wins over its factor: metal bytes 10 and 20 survive a metallic factor of 0. A
    // missing occlusion source gives 255, and a missing roughness source gives the factor's byte,
    // 128.
    EXPECT_EQ(PackOrmPixels(2, 1, {}, {}, 0.5f, metal, 0.0f), (std::vector<uint8_t>{255, 128, 10, 255, 128, 20}));
    const PBRTextureSource ao = FinalizePBRTextures(2, 1, occlusion.get(), "AO");
    EXPECT_EQ(ao.bytes_per_pixel, 4u);
    // Occlusion is read every 4 bytes and roughness every byte, so pixel 1 takes 9 and 20. The
    // metallic factor 1.7 clamps to 255.
    EXPECT_EQ(PackOrmPixels(2, 1, ao, metal, 0.0f, {}, 1.7f), (std::vector<uint8_t>{7, 10, 255, 9, 20, 255}));
    const PBRTextureSource none = FinalizePBRTextures(2, 1, nullptr, "AO");
    EXPECT_EQ(none.pixels, nullptr);
    EXPECT_EQ(none.bytes_per_pixel, 0u);
}

TEST(PackedOrmTest, FinalizeLeavesMaterialsWithoutSourcesOrWithAPackedMapAlone) {
    Material bare;
    // Occlusion alone does not start packing.
    bare.occlusion_texture = Image(1, 1, 1, {1});
    bare.FinalizeMetallicRoughnessTexture();
    EXPECT_EQ(bare.metallic_roughness_texture, nullptr);

    Material packed;
    const auto existing = Image(1, 1, 3, {1, 2, 3});
    packed.metallic_roughness_texture = existing;
    // A roughness map would start packing if no packed map were set; the pointer comparison below
    // shows that the existing one is kept.
    packed.roughness_texture = Image(1, 1, 1, {1});
    packed.FinalizeMetallicRoughnessTexture();
    EXPECT_EQ(packed.metallic_roughness_texture, existing);
}

void ExpectSourceRefused(const std::shared_ptr<Texture>& source, const char* label, const char* message) {
    // The base is 2x2 for every case. The message is a regular expression, so literal parentheses
    // in it must be escaped.
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { FinalizePBRTextures(2, 2, source.get(), label); }),
                testing::ExitedWithCode(1), message)
        << message;
}

TEST(PackedOrmDeathTest, SourcesOfAnotherSizeOrPixelWidthAreFatal) {
    // Six bytes are right for 2x3, which leaves the dimensions as the only mismatch.
    ExpectSourceRefused(Image(2, 3, 1, std::vector<uint8_t>(6)), "AO",
                        "FinalizePBRTextures: 'AO' dims 2x3 mismatch base 2x2");
    ExpectSourceRefused(Image(2, 2, 2, std::vector<uint8_t>(8)), "Metallic",
                        "Unsupported bytes_per_pixel 2 for 'Metallic'");
}

TEST(PackedOrmDeathTest, SourcesThatAreNotGreyOrTooShortAreFatal) {
    ExpectSourceRefused(Image(2, 2, 0, {}), "Roughness", "FinalizePBRTextures: 'Roughness' invalid bpp 0");
    // Only the last pixel differs, so the check has to go through the whole image to find 9 8 9 at
    // column 1, row 1.
    ExpectSourceRefused(Image(2, 2, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 8, 9}), "Roughness",
                        "Texture 'Roughness' is not single-channel-like \\(RGB differ at 1,1: 9 8 9\\)");
    ExpectSourceRefused(Image(2, 2, 1, {1, 2, 3}), "AO", "'AO' holds 3 bytes of pixels, 2x2 need 4");
}

TEST(PackedOrmDeathTest, FinalizeChecksTheBaseAndEverySource) {
    Material tiny;
    tiny.name = "tiny";
    // A width of 0 needs no pixel bytes, so the empty vector is consistent and only the dimensions
    // are at fault.
    tiny.metallic_texture = Image(0, 4, 1, {});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { tiny.FinalizeMetallicRoughnessTexture(); }), testing::ExitedWithCode(1),
                "FinalizeMetallicRoughnessTexture: invalid base texture dims for 'tiny'");

    Material mismatched;
    // With no metallic map, the roughness map sets the 2x2 base that occlusion is measured
    // against.
    mismatched.roughness_texture = Image(2, 2, 1, std::vector<uint8_t>(4));
    mismatched.occlusion_texture = Image(4, 4, 1, std::vector<uint8_t>(16));
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { mismatched.FinalizeMetallicRoughnessTexture(); }),
                testing::ExitedWithCode(1), "'AO' dims 4x4 mismatch base 2x2");
    EXPECT_EQ(mismatched.metallic_roughness_texture, nullptr);
}

}  // namespace
