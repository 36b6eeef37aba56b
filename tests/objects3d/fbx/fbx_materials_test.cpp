// Materials and textures of the FBX importer: material values, the three ways of finding a
// material's textures, and where texture files are looked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "fbx_test_files.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/scene.h"
#include "objects3d/material.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "util/data/data.h"
#include "util/texture/texture.h"

namespace {

using namespace fbxtest;

// A triangle mesh (model 1) with material 20 ("paint", Properties70 `entries`) and one texture per
// (file name, property) pair, each connected to the material under that property.
std::string MaterialDocument(const std::string& entries, const std::vector<std::pair<std::string, std::string>>& textures,
                             const std::string& extraObjects = "", const std::string& extraConnections = "") {
    // Model 1, geometry 2 and material 20 are fixed ids and the textures count up from 30, so
    // objects passed in `extraObjects` need other ids.
    std::string objects = Model(1, "shape", "Mesh") +
                          "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n"
                          "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n" +
                          "\tMaterial: 20, \"Material::paint\", \"\" {\n" + Properties(entries) + "\t}\n";
    // A connection names the child first and the parent second: model 1 under the root 0, then
    // geometry 2 and material 20 under model 1.
    std::string connections = "\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n\tC: \"OO\",20,1\n";
    // Textures are connected in the order of the vector, which the case where the first connection
    // of a property wins depends on. Two textures get the ids 30 and 31.
    for (size_t i = 0; i < textures.size(); ++i) {
        const std::string id = std::to_string(30 + i);
        objects += "\tTexture: " + id + ", \"Texture::t" + id + "\", \"\" {\n\t\tRelativeFilename: \"" + textures[i].first +
                   "\"\n\t}\n";
        // OP connects to a named property of the parent, where the OO lines above connect object
        // to object. The property name is what lets the importer tell a diffuse texture from a
        // normal map.
        connections += "\tC: \"OP\"," + id + ",20, \"" + textures[i].second + "\"\n";
    }
    return Document({}, objects + extraObjects, connections + extraConnections);
}

class FbxMaterialsTest : public testing::Test {
protected:
    void SetUp() override { g_dataFileMode = 0; }
    // Imports the document with every texture file named in it written beside it (content: its name).
    const Material& Import(const std::string& text, const std::vector<std::string>& files, ModelData& model) {
        // The files must exist before the import, which fails on a missing texture. Because each
        // one contains its own name, the bytes of a loaded texture tell which file was opened.
        // They are not real images, so the factory passed below has to keep the bytes as they are.
        for (const std::string& file : files) _files.Write(file, file);
        fbx::FBX_Loader(_files.Write(text), model, KeepBytesFactory());
        // The reference points to a material of `model`, so the caller must keep the model alive
        // while using it. at() throws if the import made no primitive.
        return *model.primitives.at(0)->material;
    }
    Files _files;
};

// Out-of-range values are not all treated alike: opacity, colours and factors fall back to 0,
// while roughness and metalness are clamped to the range 0 to 1.
TEST_F(FbxMaterialsTest, MaterialValues) {
    struct Case {
        const char* name;
        std::string entries;
        glm::vec4 base;
        glm::vec3 emissive;
        float normalScale;
        float roughness;
        float metallic;
        AlphaMode alpha;
    };
    // Cases that set no roughness or metalness expect whatever a fresh Material holds, so changing
    // the engine's defaults does not break them.
    const Material defaults;
    // An opacity of 1.5 gives alpha 0, not 1, and still selects blending. One diffuse channel of
    // 1.2 turns the whole colour black, not just that channel. Emission is colour times factor,
    // (1,0.5,0) * 0.5 = (0.5,0.25,0), and a factor of 2 turns it off. In the last case both
    // Metallic 0.2 and Metalness -3 are present, and the expected 0 shows that Metalness decides.
    const Case cases[] = {
        {"defaults", "", {1, 1, 1, 1}, {0, 0, 0}, 1.0f, defaults.roughness, defaults.metallic, AlphaMode::Opaque},
        {"half opaque", P("Opacity", "double", "0.5"), {1, 1, 1, 0.5f}, {0, 0, 0}, 1.0f, defaults.roughness,
         defaults.metallic, AlphaMode::Blend},
        {"opacity above 1", P("Opacity", "double", "1.5"), {1, 1, 1, 0}, {0, 0, 0}, 1.0f, defaults.roughness,
         defaults.metallic, AlphaMode::Blend},
        {"negative opacity", P("Opacity", "double", "-0.1"), {1, 1, 1, 0}, {0, 0, 0}, 1.0f, defaults.roughness,
         defaults.metallic, AlphaMode::Blend},
        {"diffuse colour out of range", P("DiffuseColor", "Color", "1.2,0.5,0.5"), {0, 0, 0, 1}, {0, 0, 0}, 1.0f,
         defaults.roughness, defaults.metallic, AlphaMode::Opaque},
        {"emission with a valid factor", P("EmissiveColor", "Color", "1,0.5,0") + P("EmissiveFactor", "Number", "0.5"),
         {1, 1, 1, 1}, {0.5f, 0.25f, 0}, 1.0f, defaults.roughness, defaults.metallic, AlphaMode::Opaque},
        {"emission factor out of range", P("EmissiveColor", "Color", "1,0.5,0") + P("EmissiveFactor", "Number", "2"),
         {1, 1, 1, 1}, {0, 0, 0}, 1.0f, defaults.roughness, defaults.metallic, AlphaMode::Opaque},
        {"bump factor out of range", P("BumpFactor", "double", "2"), {1, 1, 1, 1}, {0, 0, 0}, 0.0f, defaults.roughness,
         defaults.metallic, AlphaMode::Opaque},
        {"roughness and metalness clamped", P("Roughness", "Number", "1.5") + P("Metallic", "Number", "0.2") +
                                                 P("Metalness", "Number", "-3"),
         {1, 1, 1, 1}, {0, 0, 0}, 1.0f, 1.0f, 0.0f, AlphaMode::Opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model;
        fbx::FBX_Loader(_files.Write(MaterialDocument(c.entries, {})), model, KeepBytesFactory());
        ASSERT_EQ(model.materials.size(), 1u);
        const Material& m = *model.materials[0];
        EXPECT_EQ(m.name, "paint");
        // The length of the difference covers all four components, so a wrong alpha fails here as
        // well.
        EXPECT_LT(glm::length(m.base_color - c.base), 1e-6f);
        EXPECT_LT(glm::length(m.emissive - c.emissive), 1e-6f);
        EXPECT_FLOAT_EQ(m.normal_scale, c.normalScale);
        EXPECT_FLOAT_EQ(m.roughness, c.roughness);
        EXPECT_FLOAT_EQ(m.metallic, c.metallic);
        EXPECT_EQ(m.alpha_mode, c.alpha);
    }
}

// Each case connects its textures under given properties and checks which slot is filled, from
// which file and under what name. The name also shows the route taken: a bare path comes from the
// reader's own slots, a prefix such as paint_BaseColor: from the importer's later passes.
TEST_F(FbxMaterialsTest, TextureSlots) {
    // The order must match the `slots` array below, which is indexed with these values.
    enum Slot { Base, Normal, Emissive, Occlusion, Orm, Roughness, Metallic };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> textures;  // file, property
        Slot slot;
        std::string textureName;  // "{}" is the folder of the model
        std::string bytes;
    };
    // Keywords are searched anywhere in the file name, so chaos.png counts as occlusion because it
    // contains "ao". Their order matters too: metal_rough.png matches both roughness and metallic
    // and goes to roughness, while metallic_roughness.png goes to the packed slot before either.
    // Once x.png fills the base colour, albedo.png cannot replace it.
    const Case cases[] = {
        {"reader's diffuse slot", {{"wood.png", "DiffuseColor"}}, Base, "{}/wood.png", "wood.png"},
        {"reader's normal slot", {{"bumps.png", "NormalMap"}}, Normal, "{}/bumps.png", "bumps.png"},
        {"base colour by property name", {{"a.png", "BaseColor"}}, Base, "paint_BaseColor:{}/a.png", "a.png"},
        {"occlusion by property name", {{"a.png", "AmbientOcclusion"}}, Occlusion, "paint_AO:{}/a.png", "a.png"},
        {"roughness map by property name", {{"r.png", "RoughnessMap"}}, Roughness, "paint_Roughness", "r.png"},
        {"packed map by property name", {{"p.png", "ORM"}}, Orm, "paint_ORM", "p.png"},
        {"keyword normal in any case", {{"Stone_NORMAL.png", "Whatever"}}, Normal,
         "paint_Normal:{}/Stone_NORMAL.png", "Stone_NORMAL.png"},
        {"keyword ao inside a word", {{"chaos.png", "Whatever"}}, Occlusion, "paint_AO:{}/chaos.png", "chaos.png"},
        {"roughness keywords come before metallic", {{"metal_rough.png", "Whatever"}}, Roughness,
         "paint_Roughness:{}/metal_rough.png", "metal_rough.png"},
        {"metallic_roughness keyword", {{"metallic_roughness.png", "Whatever"}}, Orm,
         "paint_ORM:{}/metallic_roughness.png", "metallic_roughness.png"},
        {"first connection of a property wins", {{"one.png", "Emissive"}, {"two.png", "Emissive"}}, Emissive,
         "paint_Emissive:{}/one.png", "one.png"},
        {"standard slot before the keyword pass", {{"x.png", "DiffuseColor"}, {"albedo.png", "Whatever"}}, Base,
         "{}/x.png", "x.png"},
        {"texture path climbing out of the data tree is read beside the model",
         {{"..\\..\\..\\..\\..\\..\\elsewhere\\far_diffuse.png", "Whatever"}}, Base,
         "paint_BaseColor:{}/far_diffuse.png", "far_diffuse.png"},
        {"absolute texture path is read beside the model", {{"/etc/glow.png", "Whatever"}}, Emissive,
         "paint_Emissive:{}/glow.png", "glow.png"},
        {"relative folders inside the tree", {{"maps\\..\\maps\\diffuse.png", "Whatever"}}, Base,
         "paint_BaseColor:{}/maps/diffuse.png", "maps/diffuse.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files;
        for (const auto& [file, property] : c.textures) {
            std::string name = file;
            std::replace(name.begin(), name.end(), '\\', '/');
            // Works out where the importer is expected to look, so the file can be written there.
            // The name maps/../maps/diffuse.png becomes maps/diffuse.png.
            files.push_back(std::filesystem::path(name).lexically_normal().string());
            // A name that still climbs after normalizing, or an absolute one, is reduced to its
            // last part: ../../elsewhere/far_diffuse.png would be written as far_diffuse.png
            // beside the model.
            if (files.back().starts_with("..") || files.back().starts_with("/")) {
                files.back() = std::filesystem::path(name).filename().string();
            }
        }
        ModelData model;
        const Material& m = Import(MaterialDocument("", c.textures), files, model);
        const std::shared_ptr<Texture> slots[] = {m.base_color_texture,        m.normal_texture,
                                                  m.emissive_texture,          m.occlusion_texture,
                                                  m.metallic_roughness_texture, m.roughness_texture,
                                                  m.metallic_texture};
        // All seven slots are visited, not just the expected one, so a texture that also lands in
        // a second slot fails the case.
        for (int s = 0; s < 7; ++s) {
            SCOPED_TRACE(s);
            if (s != c.slot) {
                EXPECT_EQ(slots[s], nullptr);
                continue;
            }
            ASSERT_NE(slots[s], nullptr);
            std::string expected = c.textureName;
            // The folder is known only at run time, and it may follow a prefix, so the placeholder
            // is searched for instead of being assumed at the start. Names such as paint_ORM have
            // none and are compared unchanged.
            if (const size_t at = expected.find("{}"); at != std::string::npos) {
                expected.replace(at, 2, _files.Folder().string());
            }
            EXPECT_EQ(slots[s]->name, expected);
            EXPECT_EQ(TextureBytes(slots[s]), c.bytes);
        }
    }
}

TEST_F(FbxMaterialsTest, SharedMaterialIsMadeOnce) {
    std::string text = MaterialDocument(P("DiffuseColor", "Color", "0.5,0.5,0.5"), {});
    // The brace just before "Connections" closes the Objects section, so inserting in front of it
    // adds the second model and its geometry as further objects.
    text.insert(text.find("}\nConnections"),
                Model(3, "second", "Mesh") +
                    "\tGeometry: 4, \"Geometry::h\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n"
                    "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n");
    // The last brace of the text closes the Connections section. It is searched for after the
    // first insertion, which has moved it. Material 20 is now connected to models 1 and 3.
    text.insert(text.rfind('}'), "\tC: \"OO\",3,0\n\tC: \"OO\",4,3\n\tC: \"OO\",20,3\n");
    ModelData model;
    fbx::FBX_Loader(_files.Write(text), model, KeepBytesFactory());
    ASSERT_EQ(model.primitives.size(), 2u);
    EXPECT_EQ(model.materials.size(), 1u);
    // Sharing is checked twice, as each primitive stores both an index and a pointer, and the two
    // have to agree on the single material.
    EXPECT_EQ(model.primitives[0]->material_index, model.primitives[1]->material_index);
    EXPECT_EQ(model.primitives[0]->material, model.primitives[1]->material);
}

// A texture name may climb out of the model's folder only while the result stays below a folder
// called data. Otherwise just its file name is used, beside the model.
TEST_F(FbxMaterialsTest, ResolvedPathsStayInTheDataTree) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // From data/scenes/ship one step up gives data/scenes/shared/hull.png, which is still inside.
    // Four steps up leave the tree, so only passwd is kept. /tmp/models has no data folder above
    // it, so there even a single step up falls back to the model's own folder. In
    // /tmp/demo/data/scenes/ship two steps up reach data and are allowed, while three reach demo
    // and are not.
    const Case cases[] = {
        {"data/scenes/ship", "tex/hull.png", "data/scenes/ship/tex/hull.png"},
        {"data/scenes/ship", "..\\shared\\hull.png", "data/scenes/shared/hull.png"},
        {"data/scenes/ship", "../../../../etc/passwd", "data/scenes/ship/passwd"},
        {"data/scenes/ship", "/etc/passwd", "data/scenes/ship/passwd"},
        {"data/scenes/ship", "C:\\Users\\me\\hull.png", "data/scenes/ship/hull.png"},
        {"data", "../hull.png", "data/hull.png"},
        {"", "../hull.png", "hull.png"},
        {"/tmp/models", "../hull.png", "/tmp/models/hull.png"},
        {"/tmp/models", "maps/./hull.png", "/tmp/models/maps/hull.png"},
        {"/tmp/demo/data/scenes/ship", "../../models/hull.png", "/tmp/demo/data/models/hull.png"},
        {"/tmp/demo/data/scenes/ship", "../../../hull.png", "/tmp/demo/data/scenes/ship/hull.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fbx::ResolveTexturePath(c.folder, c.name).string(), c.path);
    }
    // Here the fallback has nothing to use: the last part of the name is itself "..", not a file
    // name, so the call must stop with an error.
    ExpectFatal([] { fbx::ResolveTexturePath("data/x", "../../.."); }, "Texture path '../../..' leaves the data tree");
}

TEST_F(FbxMaterialsTest, FatalCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> textures;
        std::vector<std::string> files;
        std::string message;
    };
    // `files` holds contents, not names. One empty string creates an empty file, while an empty
    // list creates none, which makes the second case a missing texture.
    const Case cases[] = {
        {"packed map with an empty file", {{"empty.png", "ORM"}}, {""}, "Tried to read 0 bytes from .*empty.png"},
        {"missing texture file", {{"missing.png", "DiffuseColor"}}, {}, "FBX_Loader constructor failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written directly instead of through Import, which would fill the file with its own name
        // and so could not produce an empty one.
        for (const std::string& content : c.files) _files.Write(c.textures[0].first, content);
        const std::string path = _files.Write(MaterialDocument("", c.textures));
        ExpectFatal([&] {
                        ModelData model;
                        fbx::FBX_Loader(path, model, KeepBytesFactory());
                    }, c.message);
    }
}

}  // namespace

namespace {

// A texture object whose names and embedded bytes the test sets.
class FakeTexture final : public fbxdoc::Texture {
public:
    // The base class needs a scene and an element to refer to; the test passes empty ones and
    // overrides the getters that supply names and data.
    FakeTexture(fbxdoc::Scene& owner, fbxdoc::Element& source) : fbxdoc::Texture(owner, source) {}
    fbxdoc::DataSpan getFileName() const override { return Span(fileName); }
    fbxdoc::DataSpan getRelativeFileName() const override { return Span(relativeName); }
    fbxdoc::DataSpan getEmbeddedData() const override { return Span(embedded); }

    std::string fileName;
    std::string relativeName;
    std::string embedded;

private:
    // The span points into the string's own buffer and copies nothing, so it holds only until that
    // string is changed or destroyed. An empty string gives a span whose begin equals its end.
    static fbxdoc::DataSpan Span(const std::string& text) {
        fbxdoc::DataSpan span;
        span.begin = reinterpret_cast<const uint8_t*>(text.data());
        span.end = span.begin + text.size();
        return span;
    }
};

// Builds embedded data as a four-byte length, in the machine's byte order, followed by the bytes.
// The declared length is a separate argument so that a test can make it disagree with the content.
// Embedded(3, "png") is 7 bytes long.
std::string Embedded(uint32_t declared, const std::string& bytes) {
    std::string data(4, '\0');
    std::memcpy(data.data(), &declared, 4);
    return data + bytes;
}

TEST(FbxEmbeddedTextureTest, NamesAndLengths) {
    // Declared before the textures made from them, so both outlive every FakeTexture that was
    // constructed with them.
    fbxdoc::Scene scene;
    fbxdoc::Element element;
    struct Case {
        const char* name;
        std::string objectName, fileName, relativeName;
        std::string expected;
    };
    // Each row removes the source that won in the row before, which fixes the order of preference.
    // Backslashes become forward slashes, but folders and the drive letter are kept: the name is a
    // label here, not resolved to a path.
    const Case cases[] = {
        {"relative name first", "tex", "C:\\a\\b.png", "maps\\b.png", "maps/b.png"},
        {"then the file name", "tex", "C:\\a\\b.png", "", "C:/a/b.png"},
        {"then the object's name", "tex", "", "", "tex"},
        {"and last a fixed name", "", "", "", "embedded_tex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTexture texture(scene, element);
        // The object's name is a fixed-size array in the base class, so it is filled with a
        // bounded write that also terminates it.
        std::snprintf(texture.name, sizeof(texture.name), "%s", c.objectName.c_str());
        texture.fileName = c.fileName;
        texture.relativeName = c.relativeName;
        texture.embedded = Embedded(3, "png");
        const fbx::EmbeddedTexture image = fbx::ExtractEmbeddedTexture(&texture, "unused");
        EXPECT_EQ(image.name, c.expected);
        // The four length bytes must be stripped, leaving only the image itself.
        EXPECT_EQ(std::string(image.bytes.begin(), image.bytes.end()), "png");
    }
    // A null texture is a valid argument and gives an empty image instead of a fatal error.
    EXPECT_TRUE(fbx::ExtractEmbeddedTexture(nullptr, "unused").bytes.empty());
    FakeTexture cut(scene, element);
    // The data is 1002 bytes long, and the actual length reported is 998 because the four-byte
    // prefix is not counted. A declared length beyond the data must stop the import before
    // anything is read past its end.
    cut.embedded = Embedded(1000, std::string(998, 'x'));
    ExpectFatal([&] { fbx::ExtractEmbeddedTexture(&cut, "unused"); },
                "Embedded texture length mismatch: declared=1000 actual=998");
}

}  // namespace
