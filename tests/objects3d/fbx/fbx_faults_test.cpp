// Damaged binary files through the FBX importer's light, camera, material, texture and animation
// paths: each either imports or stops with the engine's own fatal exit, never with a sanitizer
// report or a crash (the sanitizer's exit code is moved off the engine's in fbx_loader_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fbx_test_files.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "support/fatal_exit.h"
#include "util/data/data.h"

namespace {

using namespace fbxtest;

// Variants of one file: cut at several lengths, single bytes flipped across the file, and the
// 32-bit count or length after each named element set to huge values.
std::vector<std::string> Variants(const std::string& good, const std::vector<std::string>& counted) {
    std::vector<std::string> variants;
    for (size_t cut = good.size() / 5; cut < good.size(); cut += good.size() / 5) variants.push_back(good.substr(0, cut));
    for (size_t at = 27 + 13; at < good.size(); at += good.size() / 6) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xff);
        variants.push_back(flipped);
    }
    for (const std::string& name : counted) {
        const size_t at = good.find(name);
        if (at == std::string::npos) continue;
        std::string bad = good;
        // The element's name, then its first property: a type byte and the count or length.
        const uint32_t huge = variants.size() % 2 ? 0x7fffffffu : 0xffffffffu;
        std::memcpy(bad.data() + at + name.size() + 1, &huge, sizeof(huge));
        variants.push_back(bad);
    }
    return variants;
}

int ImportExitCode(const std::string& path) {
    return RunForked([&] {
               ModelData model;
               fbx::FBX_Loader(path, model, KeepBytesFactory());
           }).code;
}

class FbxFaultsTest : public testing::Test {
protected:
    void SetUp() override { g_dataFileMode = 0; }
    void ExpectCleanStops(const std::string& source, const std::vector<std::string>& counted) {
        const std::string good = ReadFile(source);
        ASSERT_GT(good.size(), 1000u);
        // The texture beside the scene file goes along with each variant.
        _files.Write("box_albedo.png", ReadFile("tests/objects3d/fbx/files/box_albedo.png"));
        const std::vector<std::string> variants = Variants(good, counted);
        for (size_t i = 0; i < variants.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ImportExitCode(_files.Write(variants[i])), 1);
        }
    }
    Files _files;
};

TEST_F(FbxFaultsTest, DamagedSceneFile) {
    ExpectCleanStops("tests/objects3d/fbx/files/scene.fbx", {"KeyTime", "KeyValueFloat", "Vertices", "Normals"});
}

TEST_F(FbxFaultsTest, DamagedEmbeddedTexture) {
    ExpectCleanStops("tests/objects3d/fbx/files/embedded.fbx", {"Content", "UV", "UVIndex"});
}

// Index arrays that point past their values leave the attribute out; a corner that points past the
// vertices stops the import. Neither reads outside the arrays.
TEST_F(FbxFaultsTest, IndicesPastTheirValues) {
    const std::string uvs = "\t\tLayerElementUV: 0 {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
                            "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tUV: *4 {\n\t\t\t\ta: 0,0,1,1\n"
                            "\t\t\t}\n\t\t\tUVIndex: *3 {\n\t\t\t\ta: 0,1,7\n\t\t\t}\n\t\t}\n";
    const std::string normals = "\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByVertice\"\n"
                                "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tNormals: *3 {\n"
                                "\t\t\t\ta: 0,0,1\n\t\t\t}\n\t\t\tNormalsIndex: *3 {\n\t\t\t\ta: 0,0,-9\n\t\t\t}\n\t\t}\n";
    for (const std::string& layer : {uvs, normals}) {
        std::string text = MeshDocument({}, "0,0,0, 1,0,0, 0,1,0", 9, "0,1,-3", 3);
        text.replace(text.find("\t\tPolygonVertexIndex"), 0, layer);
        ModelData model;
        fbx::ImportFBX(_files.Write(text), model);
        const Primitive& primitive = *model.primitives.at(0);
        EXPECT_EQ(primitive.positions.size(), 9u);
        EXPECT_EQ(primitive.texcoord_stride, 0u);
        EXPECT_TRUE(primitive.texcoords.empty());
        EXPECT_EQ(primitive.normal_stride, 0u);
    }
    EXPECT_EQ(ImportExitCode(_files.Write(MeshDocument({}, "0,0,0, 1,0,0, 0,1,0", 9, "0,1,-6", 3))), 1);
}

}  // namespace
