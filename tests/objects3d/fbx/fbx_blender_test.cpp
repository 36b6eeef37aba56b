// The FBX importer on binary files exported by a modelling tool (tools/make_fbx_fixtures.py), against
// what the tool reported for the same objects (expected.txt beside the files).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <sstream>

#include "fbx_test_files.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/light/light.h"
#include "util/texture/texture.h"

namespace {

using namespace fbxtest;

// The path is relative, so the tests must run from the directory that holds "tests". The texture
// name checks reuse it as a prefix.
const std::string kFolder = "tests/objects3d/fbx/files";

// The contents of expected.txt. Worlds, lights and cameras are looked up by object name, while
// keys stay in the order of the file's rows.
struct Expected {
    std::map<std::string, glm::mat4> worlds;
    std::map<std::string, std::vector<float>> lights;   // r g b energy spot-size
    std::map<std::string, std::vector<float>> cameras;  // clip start, clip end
    std::vector<std::pair<float, glm::vec3>> keys;      // seconds, world location of the box
};

// Each row is a kind, a name and then numbers. A missing file gives an empty result without any
// error here; the count check in SetUp is what notices it. Key rows also need a second word before
// their four numbers, because it is read as the name and then ignored.
Expected ReadExpected() {
    Expected e;
    std::ifstream in(kFolder + "/expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        std::vector<float> values;
        // Reading stops at the first word that is not a number. A world or key row that ends up
        // with the wrong count is dropped, but light and camera rows are kept at whatever length,
        // and the tests index a light up to values[4].
        for (float v; words >> v;) values.push_back(v);
        if (kind == "world" && values.size() == 16) {
            glm::mat4 m;
            // glm indexes the column first, so the sixteen numbers are read column by column: i =
            // 13 goes to m[3][1], the y of the translation. That is why the tests take an object's
            // position from column 3.
            for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = values[static_cast<size_t>(i)];
            e.worlds[name] = m;
        } else if (kind == "light") {
            e.lights[name] = values;
        } else if (kind == "camera") {
            e.cameras[name] = values;
        } else if (kind == "key" && values.size() == 4) {
            e.keys.emplace_back(values[0], glm::vec3(values[1], values[2], values[3]));
        }
    }
    return e;
}

// Climbs from the node to its root through the parent indices, where a negative parent ends the
// walk. It uses the stored local matrices, so the result is the unanimated pose.
glm::mat4 World(const ModelData& model, const SceneNode& node) {
    glm::mat4 world(1.0f);
    for (int32_t n = static_cast<int32_t>(node.index); n >= 0; n = model.nodes[static_cast<size_t>(n)]->parent) {
        // Each parent is multiplied on the left. For a box under P under R this builds Box, then P
        // * Box, then R * P * Box; the other order would apply the parents' transforms in the
        // box's own frame.
        world = model.nodes[static_cast<size_t>(n)]->local_matrices[0] * world;
    }
    return world;
}

// The lowest and highest corner of a node's primitive in world space.
std::pair<glm::vec3, glm::vec3> WorldBounds(const ModelData& model, const SceneNode& node, const Primitive& primitive) {
    const glm::mat4 world = World(model, node);
    // The bounds start inside out so that the first vertex replaces both. With no positions they
    // stay that way, low above high, and a comparison with real corners fails.
    glm::vec3 low(1e9f), high(-1e9f);
    // Positions are a flat x, y, z list. Testing v + 2 keeps an incomplete last triple from being
    // read past the end, and adding avoids the unsigned wrap that size() - 2 would have on an
    // empty list.
    for (size_t v = 0; v + 2 < primitive.positions.size(); v += 3) {
        const glm::vec3 p(world * glm::vec4(primitive.positions[v], primitive.positions[v + 1], primitive.positions[v + 2], 1));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low, high};
}

// The tool's Z-up frame seen in the engine's Y-up frame.
const glm::mat4 kToYUp = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));

// Gives each test its own freshly imported scene.fbx and the tool's figures for it. Tests of other
// files load them into local models.
class FbxBlenderTest : public testing::Test {
protected:
    void SetUp() override {
        g_dataFileMode = 0;
        _expected = ReadExpected();
        // A fatal failure here returns before the import, and gtest then skips the test body.
        // Without it, a missing expected.txt would leave the loops over the expected objects with
        // nothing to check.
        ASSERT_EQ(_expected.worlds.size(), 4u);
        fbx::FBX_Loader(kFolder + "/scene.fbx", _model, KeepBytesFactory());
    }
    Expected _expected;
    ModelData _model;
};

TEST_F(FbxBlenderTest, NodePositionsAgreeWithTheTool) {
    for (const auto& [name, blenderWorld] : _expected.worlds) {
        SCOPED_TRACE(name);
        const SceneNode* node = FindNode(_model, name);
        ASSERT_NE(node, nullptr);
        const glm::mat4 world = World(_model, *node);
        // Positions agree everywhere; the tool turns cameras and lights to its own conventions.
        const glm::vec3 expected(kToYUp * blenderWorld[3]);
        EXPECT_LT(glm::length(glm::vec3(world[3]) - expected), 1e-4f) << glm::vec3(world[3]).x << " "
                                                                       << glm::vec3(world[3]).y << " "
                                                                       << glm::vec3(world[3]).z;
    }
    // The box's corners (a cube of size 2) land where the tool has them.
    const SceneNode* box = FindNode(_model, "Box");
    ASSERT_NE(box, nullptr);
    // Checked before meshes[0] is used below; an ASSERT leaves the test, where an EXPECT would go
    // on to the bad index.
    ASSERT_EQ(box->meshes.size(), 1u);
    const Primitive& primitive = *_model.meshes[box->meshes[0]]->primitives.at(0);
    ASSERT_EQ(primitive.positions.size(), 36u * 3u);  // six quads, two triangles each
    const auto [low, high] = WorldBounds(_model, *box, primitive);
    glm::vec3 expectedLow(1e9f), expectedHigh(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the counter choose the sign on x, y and z, so corner 5 (binary
        // 101) is (1, -1, 1) and 0 to 7 covers the whole cube.
        const glm::vec4 local(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1, 1);
        const glm::vec3 p(kToYUp * _expected.worlds["Box"] * local);
        expectedLow = glm::min(expectedLow, p);
        expectedHigh = glm::max(expectedHigh, p);
    }
    // Only the extents are compared, so the order of the vertices and the way the quads are split
    // do not matter.
    EXPECT_LT(glm::length(low - expectedLow), 1e-4f);
    EXPECT_LT(glm::length(high - expectedHigh), 1e-4f);
    EXPECT_EQ(primitive.normal_stride, 3u);
    EXPECT_EQ(primitive.texcoord_stride, 2u);
}

// The same objects in a file that keeps the tool's Z-up axes: the axis turn is made once, at the
// top, so every node lands where it does in the Y-up file.
TEST_F(FbxBlenderTest, ZUpFileGivesTheSameWorld) {
    ModelData zUp;
    fbx::FBX_Loader(kFolder + "/scene_zup.fbx", zUp, KeepBytesFactory());
    for (const auto& [name, blenderWorld] : _expected.worlds) {
        SCOPED_TRACE(name);
        const SceneNode* node = FindNode(zUp, name);
        ASSERT_NE(node, nullptr);
        const glm::vec3 position(World(zUp, *node)[3]);
        EXPECT_LT(glm::length(position - glm::vec3(kToYUp * blenderWorld[3])), 1e-4f)
            << position.x << " " << position.y << " " << position.z;
    }
    const SceneNode* box = FindNode(zUp, "Box");
    ASSERT_NE(box, nullptr);
    const Primitive& primitive = *zUp.meshes[box->meshes.at(0)]->primitives.at(0);
    const auto [low, high] = WorldBounds(zUp, *box, primitive);
    const glm::vec3 centre(kToYUp * _expected.worlds["Box"][3]);
    // A cube of size 2 reaches 1 from its centre. This shortcut holds only while the box in the
    // scene is unscaled and lies along the axes; the quarter turn to Y-up keeps it so.
    EXPECT_LT(glm::length(low - (centre - glm::vec3(1.0f))), 1e-4f);
    EXPECT_LT(glm::length(high - (centre + glm::vec3(1.0f))), 1e-4f);
}

// The text form of the same file: every node, mesh, material, light and camera has the name it
// has in the binary form (the text form writes "Model::Box" where the binary writes "Box"), and
// lands in the same place.
TEST_F(FbxBlenderTest, TextFormGivesTheSameNamesAndWorld) {
    ModelData binary;
    ModelData text;
    fbx::FBX_Loader(kFolder + "/scene_zup.fbx", binary, KeepBytesFactory());
    fbx::FBX_Loader(kFolder + "/scene_zup_text.fbx", text, KeepBytesFactory());
    // Equal counts make it valid to index both lists with the same n below. The pairing is by
    // position, so the two forms must also list their nodes in the same order.
    ASSERT_EQ(text.nodes.size(), binary.nodes.size());
    ASSERT_GT(binary.nodes.size(), 4u);
    for (size_t n = 1; n < binary.nodes.size(); ++n) {  // node 0 is named after the file
        SCOPED_TRACE(binary.nodes[n]->name);
        EXPECT_EQ(text.nodes[n]->name, binary.nodes[n]->name);
        const glm::mat4 difference = World(text, *text.nodes[n]) - World(binary, *binary.nodes[n]);
        // Subtracting the matrices and measuring each column compares rotation and scale as well
        // as position.
        for (int column = 0; column < 4; ++column) EXPECT_LT(glm::length(difference[column]), 1e-4f);
    }
    EXPECT_NE(FindNode(text, "Box"), nullptr);
    // Collects the names in list order, so the comparisons below fail on a different order as well
    // as on a missing or renamed entry.
    const auto names = [](const auto& list) {
        std::vector<std::string> result;
        for (const auto& entry : list) result.push_back(entry->name);
        return result;
    };
    EXPECT_EQ(names(text.meshes), names(binary.meshes));
    EXPECT_EQ(names(text.materials), names(binary.materials));
    EXPECT_EQ(names(text.lights), names(binary.lights));
    EXPECT_EQ(names(text.cameras), names(binary.cameras));
    ASSERT_EQ(text.primitives.size(), binary.primitives.size());
    for (size_t p = 0; p < binary.primitives.size(); ++p)
        EXPECT_EQ(text.primitives[p]->positions.size(), binary.primitives[p]->positions.size());
}

TEST_F(FbxBlenderTest, LightsAndCamera) {
    for (const auto& [name, values] : _expected.lights) {
        SCOPED_TRACE(name);
        const SceneNode* node = FindNode(_model, name);
        ASSERT_NE(node, nullptr);
        // A negative index means the node carries no light, and would become a huge number in the
        // cast below.
        ASSERT_GE(node->light, 0);
        const Light& light = *_model.lights[static_cast<size_t>(node->light)];
        EXPECT_EQ(light.name, LightName(name));
        // The spot size decides the expected type: above 0 it is 2, otherwise 1. Rows for lights
        // that are not spots therefore need a value there that is not positive.
        EXPECT_EQ(light.type, values[4] > 0.0f ? 2 : 1);
        const glm::vec3 color(values[0], values[1], values[2]);
        EXPECT_LT(glm::length(light.color - color), 1e-4f);
        // The tool's energy, values[3], is not compared; the intensity only has to lie above 0 and
        // at most at 5.
        EXPECT_GT(light.intensity, 0.0f);
        EXPECT_LE(light.intensity, 5.0f);
    }
    const SceneNode* cam = FindNode(_model, "Cam");
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(_model.cameras.size(), 1u);
    const Camera& camera = *_model.cameras[0];
    EXPECT_EQ(camera.name, "Cam");
    EXPECT_NEAR(camera.zNear, _expected.cameras["Cam"][0], 1e-4f);
    EXPECT_NEAR(camera.zFar, _expected.cameras["Cam"][1], 1e-3f);
    // The tool's camera looks along its local -Z; the imported one looks the same way.
    const glm::vec3 look(kToYUp * _expected.worlds["Cam"] * glm::vec4(0, 0, -1, 0));
    // Both vectors are normalised because the distance from eye to target is free; only the
    // direction must agree.
    EXPECT_LT(glm::length(glm::normalize(camera.target - camera.eye) - glm::normalize(look)), 1e-3f);
    EXPECT_LT(glm::length(camera.eye - glm::vec3(kToYUp * _expected.worlds["Cam"][3])), 1e-3f);
}

TEST_F(FbxBlenderTest, MaterialWithATextureBesideTheFile) {
    const SceneNode* box = FindNode(_model, "Box");
    ASSERT_NE(box, nullptr);
    const Material& material = *_model.meshes[box->meshes[0]]->primitives.at(0)->material;
    EXPECT_EQ(material.name, "Painted");
    ASSERT_NE(material.base_color_texture, nullptr);
    EXPECT_EQ(material.base_color_texture->name, kFolder + "/box_albedo.png");
    // Comparing whole contents shows that the texture was made from this file's bytes, which the
    // name alone would not.
    EXPECT_EQ(TextureBytes(material.base_color_texture), ReadFile(kFolder + "/box_albedo.png"));
}

TEST_F(FbxBlenderTest, EmbeddedTexture) {
    ModelData model;
    fbx::FBX_Loader(kFolder + "/embedded.fbx", model, KeepBytesFactory());
    ASSERT_EQ(model.materials.size(), 1u);
    const Material& material = *model.materials[0];
    EXPECT_EQ(material.name, "Inlay");
    ASSERT_NE(material.base_color_texture, nullptr);
    // The name comes without the kFolder prefix that the texture beside the scene file has.
    EXPECT_EQ(material.base_color_texture->name, "embedded.fbm/inlaid_diffuse.png");
    const std::string bytes = TextureBytes(material.base_color_texture);
    // These eight bytes are the PNG signature, so the embedded content must begin exactly at the
    // image, with no length or header left in front.
    EXPECT_TRUE(bytes.starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(model.animations.empty());
}

TEST_F(FbxBlenderTest, AnimationMatchesTheKeyedPositions) {
    ASSERT_EQ(_model.animations.size(), 1u);
    const Animation& animation = *_model.animations[0];
    const SceneNode* box = FindNode(_model, "Box");
    ASSERT_NE(box, nullptr);
    // Evaluate gives the box's matrix relative to its parent, so the parent's world is applied on
    // top. It is taken from the unanimated pose, which is right only while no ancestor is
    // animated.
    const glm::mat4 parentWorld = World(_model, *_model.nodes[static_cast<size_t>(box->parent)]);
    ASSERT_EQ(_expected.keys.size(), 4u);
    for (const auto& [seconds, location] : _expected.keys) {
        SCOPED_TRACE(seconds);
        // Just inside the last key: the animation's time wraps at its end.
        const float time = std::min(seconds, 2.0f - 1e-4f);
        const AnimationResults results = animation.Evaluate(time);
        const auto found = results.find(static_cast<int32_t>(box->index));
        ASSERT_NE(found, results.end());
        const glm::vec3 position(parentWorld * found->second.matrix[3]);
        // The tolerance is wider than for the still positions because the key at 2 s is sampled at
        // 1.9999 s, when the box may not quite have arrived.
        EXPECT_LT(glm::length(position - glm::vec3(kToYUp * glm::vec4(location, 1))), 2e-3f);
    }
}

}  // namespace
