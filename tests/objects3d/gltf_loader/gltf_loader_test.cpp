/*
 * Writes small glTF files into a test folder, loads them and compares the resulting ModelData with
 * literal values, so a change in numbering, defaults or units shows up here. The import tests
 * start from a Store, whose master node is already in place, and read nodes, materials, lights and
 * animations by their place in the model. The refusal tests run the loader in a child process,
 * because a refused file ends the process with exit code 1; they match that code and the printed
 * message. Most inputs are variations on one triangle with a 48-byte buffer, so the expected
 * indices follow from that layout.
 */
#include "objects3d/gltf_loader/gltf_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "gltf_test_files.h"
#include "objects3d/model_data.h"
#include "support/fatal_exit.h"
#include "util/camera/camera.h"
#include "util/light/light.h"

namespace {

// Packs the JSON with the unchanged triangle buffer, so the JSON has to describe those 48 bytes:
// positions at 0 to 35, three one-byte indices at 36, two key times at 40. A test that needs other
// bytes, or an empty binary chunk, calls GlbBytes itself.
std::string WriteGlb(const std::filesystem::path& dir, const std::string& name, const std::string& json) {
    const std::string path = (dir / name).string();
    WriteBytes(path, GlbBytes(json, TriangleBlob().bytes));
    return path;
}

// A model whose place 0 is taken by the master node before any load. Node n of a file therefore
// lands at place n + 1 when no file node is asked for, which is the shift behind the node numbers
// expected below.
struct Store {
    Store() { model.AddMasterNode(); }
    ModelData model;
};

// Keeps the order of the store, so one comparison checks the count, the order and the names of the
// nodes together.
std::vector<std::string> NodeNames(const ModelData& model) {
    std::vector<std::string> names;
    for (const auto& node : model.nodes) names.push_back(node->name);
    return names;
}

}  // namespace

// The third argument is false here, so the file's root node hangs directly under the master node,
// with no node for the file itself between them.
TEST(GltfLoader, ImportsMeshMaterialsAndNamesNodesAfterTheFile) {
    const auto dir = GltfTestDir("mesh");
    const std::string path = WriteGlb(dir, "car.glb", TriangleJson("", "Body", ""));
    Store store;
    GLTF_Loader(path, store.model, false, 0);

    // A node without a name gets the file's stem and its place in the store: glTF node 0 sits at
    // place 1 and becomes car-1. A named one gets the stem and its own name.
    EXPECT_EQ(NodeNames(store.model), (std::vector<std::string>{"Master node", "car-1", "car-Body"}));
    EXPECT_EQ(store.model.nodes[0]->children, (std::vector<uint32_t>{1}));
    EXPECT_EQ(store.model.nodes[2]->parent, 1);
    EXPECT_EQ(store.model.nodes[2]->meshes, (std::vector<uint32_t>{0}));
    // glm matrices are indexed by column first, so [3][1] is the y of the translation column: the
    // 2 of the node's (1, 2, 3).
    EXPECT_FLOAT_EQ(store.model.nodes[2]->local_matrices[0][3][1], 2.0f);

    // Asserted rather than expected, because the lines below index up to place 2 and would read
    // past the end of a shorter list.
    ASSERT_EQ(store.model.materials.size(), 3u);
    EXPECT_EQ(store.model.materials[0]->name, path + "_material0");
    // The third material is called _material1, not _material2: the number in a made-up name is not
    // the material's place in the list.
    EXPECT_EQ(store.model.materials[2]->name, path + "_material1");
    const Material& paint = *store.model.materials[1];
    EXPECT_EQ(paint.base_color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(paint.metallic, 0.25f);
    EXPECT_FLOAT_EQ(paint.roughness, 0.9f);  // the preset's, not glTF's default
    EXPECT_EQ(paint.alpha_mode, AlphaMode::Blend);
    EXPECT_TRUE(paint.double_sided);
    EXPECT_EQ(paint.emissive, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(store.model.materials[0]->alpha_cutoff, 0.95f);

    const Primitive& triangle = *store.model.primitives.at(0);
    EXPECT_EQ(triangle.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(triangle.position_stride, 3u);
    EXPECT_EQ(triangle.positions.size(), 9u);
    EXPECT_EQ(triangle.material_index, 1u);
    EXPECT_EQ(triangle.draw_mode, 4u);
    EXPECT_EQ(store.model.meshes[0]->name, "Tri");
}

// Loading the same file twice must append: nothing of the first import may be renamed or
// renumbered, and the second import's indices must be shifted past what the store already holds.
TEST(GltfLoader, FileNodeAndSecondLoadNumberRepeatedNames) {
    const auto dir = GltfTestDir("twice");
    const std::string path = WriteGlb(dir, "car.glb", TriangleJson("", "Body", ""));
    Store store;
    GLTF_Loader(path, store.model, true, 0);
    GLTF_Loader(path, store.model, true, 0);
    // Here the file node takes place 1, so the unnamed root moves to place 2 and is called car-2;
    // in the second load it is at place 5 and becomes car-5. Names already in use get a suffix
    // instead: the second car becomes car-1 and the second car-Body becomes car-Body-1.
    EXPECT_EQ(NodeNames(store.model), (std::vector<std::string>{"Master node", "car", "car-2", "car-Body", "car-1",
                                                                "car-5", "car-Body-1"}));
    // Places 1 and 4 are the two file nodes; each import adds one child to the master node.
    EXPECT_EQ(store.model.nodes[0]->children, (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(store.model.nodes[6]->meshes, (std::vector<uint32_t>{1}));
    // The first load left three materials, so glTF material 1 of the second becomes 3 + 1 = 4.
    EXPECT_EQ(store.model.primitives[1]->material_index, 4u);  // the second file's own material
}

// The buffer lives in a separate file named by the JSON, so tri.bin has to be written before the
// load. Both nodes are unnamed, which gives tri-1 and tri-2 from their places.
TEST(GltfLoader, TextFileReadsItsBufferThroughTheDataLayer) {
    const auto dir = GltfTestDir("text");
    WriteBytes(dir / "tri.bin", TriangleBlob().bytes);
    const std::string json = TriangleJson("tri.bin", "", "");
    WriteBytes(dir / "tri.gltf", std::vector<uint8_t>(json.begin(), json.end()));
    Store store;
    GLTF_Loader((dir / "tri.gltf").string(), store.model, false, 1);
    EXPECT_EQ(NodeNames(store.model), (std::vector<std::string>{"Master node", "tri-1", "tri-2"}));
    EXPECT_EQ(store.model.primitives.at(0)->indices.size(), 3u);
}

// Asset packs keep buffers and images in sibling folders: a name inside the data tree is read
// wherever it points.
TEST(GltfLoader, FilesInSiblingFoldersOfTheDataTreeAreRead) {
    // The folder called data marks the tree: from data/models/pack, the name ../shared/tri.bin
    // climbs one level and stays inside it.
    const auto root = GltfTestDir("tree");
    const auto models = root / "data" / "models";
    std::filesystem::create_directories(models / "pack");
    std::filesystem::create_directories(models / "shared");
    WriteBytes(models / "shared" / "tri.bin", TriangleBlob().bytes);
    for (const char* file : {"text.gltf", "binary.glb"}) {
        SCOPED_TRACE(file);
        const std::string json = TriangleJson("../shared/tri.bin", "", "");
        if (std::string(file) == "text.gltf") {
            WriteBytes(models / "pack" / file, std::vector<uint8_t>(json.begin(), json.end()));
        } else {
            // The binary chunk is left empty, so the indices checked below can come only from the
            // shared file, not from bytes carried in the container.
            WriteBytes(models / "pack" / file, GlbBytes(json, {}));
        }
        Store store;
        GLTF_Loader((models / "pack" / file).string(), store.model, false, 1);
        EXPECT_EQ(store.model.primitives.at(0)->indices, (std::vector<uint32_t>{0, 1, 2}));
    }
}

TEST(GltfLoaderDeathTest, NamesThatLeaveTheDataTreeAreRefused) {
    const auto root = GltfTestDir("escapes");
    const auto pack = root / "data" / "models" / "pack";
    std::filesystem::create_directories(pack);
    // Three levels up from data/models/pack is the root, just outside data. The buffer really
    // exists there, so up.gltf and absolute.gltf name a readable file and must be refused for the
    // name alone.
    WriteBytes(root / "tri.bin", TriangleBlob().bytes);
    const std::string image = R"(, "images": [{"uri": "../../../tri.png"}], "textures": [{"source": 0}])";
    const struct {
        const char* file;
        std::string json;
        const char* message;
    } cases[] = {
        {"up.gltf", TriangleJson("../../../tri.bin", "", ""), "names '../../../tri.bin', which leaves the data tree"},
        {"image.glb", TriangleJson("", "", image), "names '../../../tri.png', which leaves the data tree"},
        {"absolute.gltf", TriangleJson((root / "tri.bin").string(), "", ""), "which is an absolute path"},
        {"drive.gltf", TriangleJson("C:/tri.bin", "", ""), "names 'C:/tri.bin', which names a drive"},
    };
    // image.glb carries its buffer inside the container, which leaves the image's name as the one
    // outside reference to refuse; the .gltf cases fail on the buffer's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = pack / c.file;
        if (path.extension() == ".glb") {
            WriteBytes(path, GlbBytes(c.json, TriangleBlob().bytes));
        } else {
            WriteBytes(path, std::vector<uint8_t>(c.json.begin(), c.json.end()));
        }
        // The statement runs in a child process, and gtest matches the message against that
        // child's stderr as a regular expression, so a dot in a message stands for any character.
        EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                        Store store;
                        GLTF_Loader(path.string(), store.model, false, 1);
                    }),
                    testing::ExitedWithCode(1), c.message);
    }
}

// One file covers both camera kinds and three lights, while the two extra nodes tie camera 1 and
// light 2 to places in the scene.
TEST(GltfLoader, CamerasAndLights) {
    const auto dir = GltfTestDir("lights");
    const std::string extra = R"(, "cameras": [{"type": "orthographic", "orthographic": {"xmag": 1, "ymag": 1, "znear": 1, "zfar": 2}},
       {"type": "perspective", "perspective": {"yfov": 1.0, "znear": 0.5, "zfar": 50}}],
     "extensionsUsed": ["KHR_lights_punctual"],
     "extensions": {"KHR_lights_punctual": {"lights": [
       {"name": "Key", "type": "point", "color": [1, 1, 1], "intensity": 5},
       {"type": "point", "color": [1, 1, 1], "intensity": 10},
       {"type": "spot", "color": [1, 0.5, 0], "spot": {}}]}})";
    const std::string nodes = R"(, {"camera": 1}, {"translation": [0, 4, 0], "extensions": {"KHR_lights_punctual": {"light": 2}}})";
    const std::string path = WriteGlb(dir, "lit.glb", TriangleJson("", "", extra, "", nodes));
    Store store;
    GLTF_Loader(path, store.model, false, 0);
    ASSERT_EQ(store.model.cameras.size(), 2u);
    // The orthographic camera has no field of view to convert and arrives with 45 degrees. The
    // perspective one is given in radians: 1.0 becomes 57.29578 degrees.
    EXPECT_FLOAT_EQ(store.model.cameras[0]->fovY, 45.0f);
    EXPECT_NEAR(store.model.cameras[1]->fovY, 57.2957795f, 1e-4f);
    EXPECT_FLOAT_EQ(store.model.cameras[1]->zFar, 50.0f);
    ASSERT_EQ(store.model.lights.size(), 3u);
    // The name Key arrives in lower case.
    EXPECT_EQ(store.model.lights[0]->name, "key");
    EXPECT_FLOAT_EQ(store.model.lights[0]->intensity, 5.0f);
    // Intensity is not always copied: the 5 above stays 5, while this light's 10 arrives as 1/6.
    EXPECT_FLOAT_EQ(store.model.lights[1]->intensity, 1.0f / 6.0f);
    const Light& spot = *store.model.lights[2];
    EXPECT_EQ(spot.type, 2);
    // An empty spot object leaves both cone angles to glTF's defaults, 0 for the inner and pi/4,
    // or 0.785398 radians, for the outer.
    EXPECT_FLOAT_EQ(spot.innerCone, 0.0f);
    EXPECT_NEAR(spot.outerCone, 0.785398163f, 1e-6f);
    // Position and direction come from the node that names the light: its translation gives y = 4,
    // and without a rotation the light points down glTF's default -Z.
    EXPECT_FLOAT_EQ(spot.position.y, 4.0f);
    EXPECT_NEAR(spot.direction.z, -1.0f, 1e-6f);
    // glTF nodes 2 and 3 sit at places 3 and 4 behind the master node.
    EXPECT_EQ(store.model.nodes[4]->light, 2);
    EXPECT_EQ(store.model.nodes[3]->camera, 1);
}

TEST(GltfLoader, AnimationsKeepKeysHoldStepsAndDisableStaticOnes) {
    const auto dir = GltfTestDir("anim");
    const std::string extra = R"(, "animations": [
      {"name": "Hold", "samplers": [{"input": 2, "output": 2, "interpolation": "STEP"}],
       "channels": [{"sampler": 0, "target": {"node": 1, "path": "weights"}}]}])";
    // The key-time accessor doubles as a one-weight output: 0 then 1.
    const std::string path = WriteGlb(dir, "anim.glb", TriangleJson("", "", extra));
    Store store;
    GLTF_Loader(path, store.model, false, 0);
    ASSERT_EQ(store.model.animations.size(), 1u);
    const Animation& hold = *store.model.animations[0];
    EXPECT_EQ(hold.name, "Hold");
    EXPECT_TRUE(hold.enabled);
    const AnimationChannel& channel = *hold.channels[0];
    // The channel targets glTF node 1, stored at place 2; an unshifted index would animate the
    // root instead.
    EXPECT_EQ(channel.node, 2);
    // A step keeps its keys and holds the first value until the second key.
    EXPECT_EQ(channel.values, (std::vector<float>{0, 1}));
    EXPECT_EQ(channel.interpolation, AnimationInterpolation::Step);
    AnimationResult held;
    // Just before the second key at time 1, a linear reading would give 0.99, so a result of
    // exactly 0 shows that the step is held.
    channel.Animate(0.99f, held);
    EXPECT_EQ(held.weights, (std::vector<float>{0}));
}

// A morphing mesh always arrives with weights: the node's own, else (here) zeros for its targets;
// the mesh's default weights are taken in the Blender file's test. The pose keeps the node's
// translation, rotation and scale for animations that move only some of them.
TEST(GltfLoader, NodesTakeTheirOwnMorphWeightsElseZerosAndKeepTheirPose) {
    const auto dir = GltfTestDir("weights");
    const std::string targets = R"(, "targets": [{"POSITION": 0}, {"POSITION": 0}])";
    const std::string nodes = R"(, {"mesh": 0, "weights": [0.5, 1], "rotation": [0, 0.6, 0, 0.8], "scale": [2, 3, 4]})";
    const std::string path = WriteGlb(dir, "morph.glb", TriangleJson("", "", "", targets, nodes));
    Store store;
    GLTF_Loader(path, store.model, false, 0);
    const SceneNode& plain = *store.model.nodes.at(2);
    EXPECT_EQ(plain.morph_weights, (std::vector<float>{0, 0}));
    EXPECT_EQ(plain.pose.translation, glm::vec3(1, 2, 3));
    EXPECT_EQ(plain.pose.scale, glm::vec3(1));
    const SceneNode& weighted = *store.model.nodes.at(3);
    EXPECT_EQ(weighted.morph_weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(weighted.pose.translation, glm::vec3(0));
    // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first by default.
    // Checking y = 0.6 and w = 0.8 catches a mix-up of the two orders.
    EXPECT_NEAR(weighted.pose.rotation.y, 0.6f, 1e-7f);
    EXPECT_NEAR(weighted.pose.rotation.w, 0.8f, 1e-7f);
    EXPECT_EQ(weighted.pose.scale, glm::vec3(2, 3, 4));
    EXPECT_TRUE(store.model.nodes.at(1)->morph_weights.empty());  // no mesh, no weights
}

TEST(GltfLoader, ANodeMatrixIsTakenAsStoredAndOutranksTranslationRotationAndScale) {
    // glTF forbids both on one node; the parser keeps only the matrix when a file has both.
    const auto dir = GltfTestDir("matrix");
    const std::string nodes = R"(, {"matrix": [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 5, 1],
        "translation": [1, 0, 0], "rotation": [0, 0, 1, 0], "scale": [1, 3, 1]})";
    const std::string path = WriteGlb(dir, "order.glb", TriangleJson("", "", "", "", nodes));
    Store store;
    GLTF_Loader(path, store.model, false, 0);
    const glm::mat4 identity(1.0f);
    // The 5 is element 14 of a column-major list, hence the z translation. Translating after
    // scaling keeps it at 5; the opposite order would make it 10. Had the other members been
    // applied, x would be shifted by 1 and y scaled by 3.
    ExpectMatrixNear(store.model.nodes.at(3)->local_matrices.at(0),
                     glm::translate(identity, glm::vec3(0, 0, 5)) * glm::scale(identity, glm::vec3(2)));
}

// One file to be refused: the name it is written under, its JSON, and a regular expression that
// the output must contain.
struct Refusal {
    const char* name;
    std::string json;
    const char* message;
};

// Each case changes one thing in a file that otherwise imports, so the message identifies the
// check that fired. Nodes 2 and 3 naming each other form a cycle; node 2 naming node 1 gives that
// node a second parent. The spline case has 2 output values where 2 keys of one weight need 2 x 3
// = 6.
TEST(GltfLoaderDeathTest, RefusesWhatItCannotImportSafely) {
    const auto dir = GltfTestDir("refusals");
    const Refusal cases[] = {
        {"scenes.glb", TriangleJson("", "", R"(, "scenes": [{}, {}])"), "Don't know how to deal with 2 scenes"},
        {"cycle.glb", TriangleJson("", "", "", "", R"(, {"children": [3]}, {"children": [2]})"), "cycle"},
        {"shared.glb", TriangleJson("", "", "", "", R"(, {"children": [1]})"), "is a child of node shared-1 already"},
        {"badchild.glb", TriangleJson("", "", "", "", R"(, {"children": [9]})"), "child node index 9"},
        {"badmesh.glb", TriangleJson("", "", "", "", R"(, {"mesh": 4})"), "mesh index 4"},
        {"strip.glb", TriangleJson("", "", "", R"(, "mode": 3)"), "Unexpected primitive mode: 3"},
        {"morph.glb", TriangleJson("", "", "", R"(, "targets": [{"TEXCOORD_0": 0}])"), "not supporting morph vec type TEXCOORD_0"},
        {"path.glb", TriangleJson("", "", R"(, "animations": [{"samplers": [{"input": 2, "output": 2}],
           "channels": [{"sampler": 0, "target": {"node": 0, "path": "pose"}}]}])"), "Totally unexpected target path: pose"},
        {"sampler.glb", TriangleJson("", "", R"(, "animations": [{"samplers": [{"input": 2, "output": 2}],
           "channels": [{"sampler": 3, "target": {"node": 0, "path": "weights"}}]}])"), "get_animations\\(\\) failed"},
        // A cubic spline needs an in-tangent, a value and an out-tangent per key.
        {"tangents.glb", TriangleJson("", "", R"(, "animations": [{"samplers": [{"input": 2, "output": 2, "interpolation": "CUBICSPLINE"}],
           "channels": [{"sampler": 0, "target": {"node": 1, "path": "weights"}}]}])"), "has 2 weights for 2 keys"},
        {"smooth.glb", TriangleJson("", "", R"(, "animations": [{"samplers": [{"input": 2, "output": 2, "interpolation": "SMOOTH"}],
           "channels": [{"sampler": 0, "target": {"node": 1, "path": "weights"}}]}])"), "interpolation SMOOTH is unknown"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteGlb(dir, c.name, c.json);
        // The Store is built inside the child process, so a half-finished import ends with it and
        // no case sees what another left.
        EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                        Store store;
                        GLTF_Loader(path, store.model, false, 0);
                    }),
                    testing::ExitedWithCode(1), c.message);
    }
}

TEST(GltfLoaderDeathTest, RefusesLyingAccessorsIndicesAndEscapingFiles) {
    const auto dir = GltfTestDir("lies");
    std::string countLie = TriangleJson("", "", "");
    // The 26 is the exact length of the text being replaced. If the wording in TriangleJson
    // changes, find returns npos and replace throws, so the test cannot go on with an unaltered
    // file. Four elements of 12 bytes need 48, but the view holds 36.
    countLie.replace(countLie.find(R"("count": 3, "type": "VEC3")"), 26, R"("count": 4, "type": "VEC3")");
    GltfBlob badIndex = TriangleBlob();
    // Byte 37 is the second of the three one-byte indices. All lengths stay correct, so this can
    // be caught only by comparing the index values with the 3 vertices.
    badIndex.bytes[37] = 7;
    const std::string escaping = TriangleJson("../outside.bin", "", "");
    WriteBytes(dir / "escape.gltf", std::vector<uint8_t>(escaping.begin(), escaping.end()));
    // The file named by ../outside.bin is really there, so the refusal cannot be mistaken for a
    // missing buffer.
    WriteBytes(dir.parent_path() / "outside.bin", TriangleBlob().bytes);
    WriteBytes(dir / "count.glb", GlbBytes(countLie, TriangleBlob().bytes));
    WriteBytes(dir / "index.glb", GlbBytes(TriangleJson("", "", ""), badIndex.bytes));
    // The contents are those of a file that imports; the upper-case extension alone causes the
    // refusal, as extensions are compared with regard to case.
    WriteBytes(dir / "upper.GLB", GlbBytes(TriangleJson("", "", ""), TriangleBlob().bytes));
    // The brackets are escaped because the messages are regular expressions; unescaped, they would
    // form a group and not match the printed ones.
    const std::pair<std::string, const char*> cases[] = {
        {"count.glb", "accessor 0 \\(4 elements\\) lies outside its buffer view"},
        {"index.glb", "GLTF index 7 beyond the 3 vertices"},
        {"escape.gltf", "names '../outside.bin', which leaves the data tree"},
        {"upper.GLB", "Unexpected GLTF file extension .GLB"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                        Store store;
                        GLTF_Loader(path, store.model, false, 0);
                    }),
                    testing::ExitedWithCode(1), message);
    }
}
