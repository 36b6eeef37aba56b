// Textures of the committed files (tools/make_gltf_fixtures.py) on a real GL context: images inside
// the binary chunk, beside the file and in data URIs, and a 16-bit image brought down to 8 bits.
#include <gtest/gtest.h>

#include <vector>

#include "gltf_test_files.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/model_data.h"
#include "support/gl_fixture.h"
#include "util/texture/texture.h"

class GltfTexturesGlTest : public GlTest {};

namespace {

// The 2 x 2 RGBA image both files carry: red, green, blue, half-transparent white.
const std::vector<uint8_t> kChecker = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

const Material& OnlyMaterial(ModelData& model, const std::string& file) {
    model.AddMasterNode();
    GLTF_Loader(GltfFixture(file), model, false, 0);
    EXPECT_EQ(model.materials.size(), 1u);
    return *model.materials.at(0);
}

std::vector<uint8_t> ReadBack(const Texture& texture) {
    std::vector<uint8_t> pixels(static_cast<size_t>(texture._width * texture._height * 4));
    glBindTexture(GL_TEXTURE_2D, texture._texture_id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

TEST_F(GltfTexturesGlTest, ImagesInTheBinaryChunkAndInDataUris) {
    UsePlainDataFiles();
    ModelData model;
    const Material& painted = OnlyMaterial(model, "textured.glb");
    const std::string path = GltfFixture("textured.glb");
    struct Slot {
        const char* what;
        const std::shared_ptr<Texture>& texture;
        std::string name;
        int32_t width, height;
        std::vector<uint8_t> pixels;
    };
    const Slot slots[] = {
        {"base colour, named, in the chunk", painted.base_color_texture, "CreatedFromBuffer[Checker]", 2, 2, kChecker},
        // 16 bits to the nearest 8: 0x1234 -> 18, 0xABCD -> 171, 0x8000 -> 128, 0x00FF -> 1, 0x0100 -> 1.
        {"emission, unnamed 16-bit, in the chunk", painted.emissive_texture,
         "CreatedFromBuffer[" + path + "emissiveTexture]", 2, 1, {18, 171, 255, 128, 0, 1, 1, 255}},
        {"normal map, RGB in a data URI", painted.normal_texture, "CreatedFromBuffer[" + path + "normalTexture]", 1, 1,
         {128, 128, 255, 255}},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.what);
        ASSERT_NE(slot.texture, nullptr);
        EXPECT_EQ(slot.texture->name, slot.name);
        EXPECT_EQ(slot.texture->_width, slot.width);
        EXPECT_EQ(slot.texture->_height, slot.height);
        EXPECT_EQ(slot.texture->_bpp, 32u);
        EXPECT_EQ(slot.texture->imageData, slot.pixels);
        EXPECT_EQ(ReadBack(*slot.texture), slot.pixels);
    }
    EXPECT_FLOAT_EQ(painted.normal_scale, 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GltfTexturesGlTest, AnImageBesideATextFileComesThroughTheDataLayer) {
    UsePlainDataFiles();
    ModelData model;
    const Material& papered = OnlyMaterial(model, "beside.gltf");
    ASSERT_NE(papered.base_color_texture, nullptr);
    // An unnamed image takes the fallback name, not its file name.
    EXPECT_EQ(papered.base_color_texture->name, "CreatedFromBuffer[" + GltfFixture("beside.gltf") + "_baseColorTexture]");
    EXPECT_EQ(ReadBack(*papered.base_color_texture), kChecker);
}
