// The packed metallic-roughness map and the primitive's upload on a real GL context.
#include <memory>
#include <vector>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "support/gl_fixture.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texture.h"

namespace {

// Adds nothing to GlTest but a suite name. One test reads texels back from GL, the other checks
// the buffer records a primitive keeps after its upload.
class SceneStoreGlTest : public GlTest {};

TEST_F(SceneStoreGlTest, AMetallicMapAndARoughnessFactorMakeAPackedTexture) {
    constexpr int32_t kSize = 256;
    std::vector<uint8_t> metal(kSize * kSize);
    for (std::size_t i = 0; i < metal.size(); ++i) {
        // 251 does not divide the row length of 256, so each row starts 5 values further on and a
        // shifted row shows. Pixel 300 is row 1, column 44, and holds 300 % 251 = 49.
        metal[i] = static_cast<uint8_t>(i % 251);
    }
    auto metallic = std::make_shared<Texture>();
    metallic->_width = kSize;
    metallic->_height = kSize;
    metallic->_bpp = 8;
    metallic->imageData = metal;

    Material material;
    material.name = "steel";
    material.roughness = 0.5f;
    material.metallic_texture = metallic;
    // The name has to be set before this call because it becomes part of the packed texture's
    // name. With no roughness map, the factor fills green: 0.5 * 255 = 127.5, rounded to 128.
    material.FinalizeMetallicRoughnessTexture();

    ASSERT_NE(material.metallic_roughness_texture, nullptr);
    const Texture& packed = *material.metallic_roughness_texture;
    EXPECT_EQ(packed.name, "CreatedFromBuffer[steel_packed_ORM]");
    EXPECT_EQ(packed._width, kSize);
    EXPECT_EQ(packed._height, kSize);
    EXPECT_EQ(packed._bpp, 24u);
    EXPECT_TRUE(packed._mipmaps);
    EXPECT_EQ(packed._wrap_mode, static_cast<GLenum>(GL_REPEAT));
    ASSERT_NE(packed._texture_id, 0u);

    std::vector<uint8_t> texels(static_cast<std::size_t>(kSize) * kSize * 3);
    glBindTexture(GL_TEXTURE_2D, packed._texture_id);
    // Rows are read back without padding, so the texel index is simply pixel * 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    for (const std::size_t pixel : {std::size_t{0}, std::size_t{300}, metal.size() - 1}) {
        EXPECT_EQ(texels[pixel * 3], 255) << pixel;
        EXPECT_EQ(texels[pixel * 3 + 1], 128) << pixel;
        EXPECT_EQ(texels[pixel * 3 + 2], metal[pixel]) << pixel;
    }
}

TEST_F(SceneStoreGlTest, UpdateBufferObjectsSendsThePresentArraysOnce) {
    const auto plane = Primitive::MakePlane(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(plane->UpdateBufferObjects());
    EXPECT_FALSE(plane->attributes_dirty);
    EXPECT_FALSE(plane->indices_dirty);
    const auto& slots = plane->gpu_mesh.attributes;
    const struct {
        int32_t slot;
        // Counts are floats, not vertices: the plane's 6 vertices give 6 * 3 = 18, or 6 * 2 = 12
        // for texture coordinates.
        uint32_t stride, count;
    } expected[] = {{VertexAttribPosition, 3, 18},
                    {VertexAttribNormal, 3, 18},
                    {VertexAttribTexCoord1, 2, 12},
                    {VertexAttribTangent, 3, 18}};
    for (const auto& e : expected) {
        const CustomMeshAttribute& slot = slots[static_cast<std::size_t>(e.slot)];
        EXPECT_NE(slot.buffer, 0u) << e.slot;
        EXPECT_EQ(slot.stride, e.stride) << e.slot;
        EXPECT_EQ(slot.count, e.count) << e.slot;
        EXPECT_EQ(slot.divisor, 0u) << e.slot;
    }
    EXPECT_EQ(slots[VertexAttribColor].buffer, 0u);
    // The plane has no indices, so clearing indices_dirty leaves an index count of zero.
    EXPECT_EQ(plane->gpu_mesh.index_count, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
