// The FBX importer's textures on a real GL context: embedded and beside-the-file images decoded into
// GL textures, and single-channel maps packed into the material's metallic-roughness texture.
#include <filesystem>

#include "fbx_test_files.h"
#include "objects3d/material.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/texture/texture.h"

namespace {

using namespace fbxtest;

class FbxImportGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        g_dataFileMode = 0;
    }
    Files _files;
};

TEST_F(FbxImportGlTest, TexturesBecomeGlTextures) {
    ModelData embedded;
    fbx::ImportFBX("tests/objects3d/fbx/files/embedded.fbx", embedded);
    ASSERT_EQ(embedded.materials.size(), 1u);
    const std::shared_ptr<Texture> inlaid = embedded.materials[0]->base_color_texture;
    ASSERT_NE(inlaid, nullptr);
    EXPECT_NE(inlaid->_texture_id, 0u);
    EXPECT_EQ(inlaid->_width, 2);
    EXPECT_EQ(inlaid->_height, 2);

    // A roughness map found by its file name is packed with the material's metallic factor.
    const std::string png = ReadFile("tests/objects3d/fbx/files/stone_rough.png");
    _files.Write("stone_rough.png", png);
    const std::string text = Document(
        {},
        Model(1, "shape", "Mesh") +
            "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n"
            "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n"
            "\tMaterial: 20, \"Material::stone\", \"\" {\n\t}\n"
            "\tTexture: 30, \"Texture::t\", \"\" {\n\t\tRelativeFilename: \"stone_rough.png\"\n\t}\n",
        "\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n\tC: \"OO\",20,1\n\tC: \"OP\",30,20, \"Whatever\"\n");
    ModelData model;
    fbx::ImportFBX(_files.Write(text), model);
    ASSERT_EQ(model.materials.size(), 1u);
    const Material& stone = *model.materials[0];
    ASSERT_NE(stone.roughness_texture, nullptr);
    ASSERT_NE(stone.metallic_roughness_texture, nullptr);
    EXPECT_EQ(stone.metallic_roughness_texture->_width, 4);
    EXPECT_NE(stone.metallic_roughness_texture->_texture_id, 0u);
}

}  // namespace
