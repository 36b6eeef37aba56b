// Files written by another program: models authored in Blender and exported as glTF by
// tools/make_blender_models.py (committed, so the tests need no Blender).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "gltf_test_files.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/graph_walk.h"
#include "objects3d/model_data.h"
#include "util/camera/camera.h"
#include "util/light/light.h"

namespace {

// Imports one fixture and owns the resulting model. The accessors return references into that
// model, so an Imported must outlive whatever a test takes from it. The master node is added
// before the loader runs, and the tests expect it at index 0, as the parent of the file's
// top-level nodes.
struct Imported {
    Imported(const std::string& file, bool addFileNode) {
        UsePlainDataFiles();
        model.AddMasterNode();
        GLTF_Loader(GltfFixture(file), model, addFileNode, 1);
    }
    const SceneNode& Node(const std::string& name) const { return NamedNode(model, name); }
    // Follows only the node's first mesh, and MaterialOf only that mesh's first primitive. The
    // at() calls throw for a node without a mesh, which fails the test instead of reading past the
    // end.
    const Mesh& MeshOf(const std::string& node) const { return *model.meshes.at(Node(node).meshes.at(0)); }
    const Material& MaterialOf(const std::string& node) const { return *MeshOf(node).primitives.at(0)->material; }
    ModelData model;
};

// Blender starts its animations at frame 1 of 24 per second.
constexpr float kFirstKey = 1.0f / 24.0f;

}  // namespace

TEST(GltfBlenderFiles, CrateHasItsTreeMeshesMaterialsCameraAndLight) {
    const Imported crate("crate.glb", false);
    const SceneNode& box = crate.Node("crate-Crate");
    const SceneNode& lid = crate.Node("crate-Lid");
    EXPECT_EQ(lid.parent, static_cast<int32_t>(box.index));
    EXPECT_EQ(box.parent, 0);
    EXPECT_EQ(crate.Node("crate-Eye").parent, 0);
    // The master node counts too: with the crate, the lid and the eye it makes four of the five.
    EXPECT_EQ(crate.model.nodes.size(), 5u);

    // One row for each part, so that a mesh or material attached to the wrong node shows up under
    // that node's name.
    const struct {
        const char* node;
        const char* mesh;
        const char* material;
        glm::vec4 colour;
        float metallic, roughness;
    } parts[] = {
        // "Metal" leaves its metallic factor to glTF's default, which the importer does not apply.
        {"crate-Lid", "LidMesh", "Metal", {0.8f, 0.8f, 0.8f, 1}, 0.1f, 0.3f},
        {"crate-Crate", "CrateMesh", "Wood", {0.6f, 0.4f, 0.2f, 1}, 0.0f, 0.7f},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.node);
        const Mesh& mesh = crate.MeshOf(part.node);
        EXPECT_EQ(mesh.name, part.mesh);
        const Primitive& primitive = *mesh.primitives.at(0);
        EXPECT_EQ(primitive.position_stride, 3u);
        EXPECT_EQ(primitive.normal_stride, 3u);
        EXPECT_EQ(primitive.texcoord_stride, 2u);
        // The indices are a plain triangle list, three to a triangle, so a remainder would mean a
        // broken triangle. Zero also passes this check, hence the next one.
        EXPECT_EQ(primitive.indices.size() % 3, 0u);
        EXPECT_GT(primitive.indices.size(), 0u);
        const Material& material = crate.MaterialOf(part.node);
        EXPECT_EQ(material.name, part.material);
        // The length of the difference covers all four channels at once, alpha included.
        EXPECT_NEAR(glm::length(material.base_color - part.colour), 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(material.metallic, part.metallic);
        EXPECT_FLOAT_EQ(material.roughness, part.roughness);
        EXPECT_TRUE(material.double_sided);
    }

    ASSERT_EQ(crate.model.cameras.size(), 1u);
    EXPECT_EQ(crate.Node("crate-Eye").camera, 0);
    // The factor turns radians into degrees, the unit of fovY: 0.39959652 radians are about 22.9
    // degrees.
    EXPECT_NEAR(crate.model.cameras[0]->fovY, 0.39959652f * 57.29577951f, 1e-4f);
    ASSERT_EQ(crate.model.lights.size(), 1u);
    const Light& lamp = *crate.model.lights[0];
    EXPECT_EQ(lamp.name, "lampbulb");
    EXPECT_EQ(lamp.type, 1);
    // The expected intensity is logarithmic: one candela would give 0 and a million would give 1,
    // so the 5435 candela here come to about 0.6225.
    EXPECT_NEAR(lamp.intensity, std::log10(5435.141306588225) / 6.0, 1e-6);  // exported in candela
    EXPECT_NEAR(glm::length(glm::vec3(lamp.position) - glm::vec3(2, 3, 2)), 0.0f, 1e-5f);
}

TEST(GltfBlenderFiles, CrateSpinsAQuarterTurnAboutTheVerticalAxis) {
    const Imported crate("crate.glb", false);
    ASSERT_EQ(crate.model.animations.size(), 1u);
    const Animation& spin = *crate.model.animations[0];
    EXPECT_EQ(spin.name, "Spin");
    EXPECT_TRUE(spin.enabled);
    const SceneNode& crateNode = crate.Node("crate-Crate");
    // Evaluate's results are looked up by signed node index, and at() throws if the animation
    // yields nothing for the crate. The time used below is half a second after the first key,
    // where half of the quarter turn, 45 degrees, is due.
    const auto box = static_cast<int32_t>(crateNode.index);
    EXPECT_EQ(spin.channels.at(0)->path, AnimationPath::Rotation);
    const glm::mat4 identity(1.0f);
    // As drawn: the crate stands at the origin, unscaled, so the turn is all there is.
    ExpectMatrixNear(AnimatedLocalMatrix(crateNode.pose, spin.Evaluate(kFirstKey + 0.5f).at(box)),
                     glm::rotate(identity, glm::radians(45.0f), glm::vec3(0, 1, 0)));
}

TEST(GltfBlenderFiles, BlobUnderItsFileNodeWithAMorphTargetAndTwoAnimations) {
    // With the file node requested, a node named after the file stands between the master node and
    // the file's own root, so the chain runs master, blob, Pivot, Blob.
    const Imported blob("blob.gltf", true);
    const SceneNode& file = blob.Node("blob");
    const SceneNode& pivot = blob.Node("blob-Pivot");
    const SceneNode& ball = blob.Node("blob-Blob");
    EXPECT_EQ(file.parent, 0);
    EXPECT_EQ(pivot.parent, static_cast<int32_t>(file.index));
    EXPECT_EQ(ball.parent, static_cast<int32_t>(pivot.index));
    EXPECT_EQ(blob.MaterialOf("blob-Blob").name, "Goo");

    const Primitive& sphere = *blob.MeshOf("blob-Blob").primitives.at(0);
    ASSERT_EQ(sphere.morph_targets.size(), 1u);
    const MorphTarget& bulge = sphere.morph_targets[0];
    // Target offsets are paired with the base arrays by position, so both must have the same
    // length; the loop below relies on it when it indexes the two together.
    EXPECT_EQ(bulge.positions.size(), sphere.positions.size());
    EXPECT_EQ(bulge.normals.size(), sphere.normals.size());
    // The shape key scales the sphere by 1.5: every offset is half the vertex.
    for (size_t i = 0; i < sphere.positions.size(); ++i) EXPECT_NEAR(bulge.positions[i], sphere.positions[i] * 0.5f, 1e-6f);

    ASSERT_EQ(blob.model.animations.size(), 2u);
    const Animation& rise = *blob.model.animations[0];
    const Animation& swell = *blob.model.animations[1];
    EXPECT_EQ(rise.name, "Rise");
    EXPECT_EQ(swell.name, "Swell");
    EXPECT_EQ(rise.channels.at(0)->interpolation, AnimationInterpolation::CubicSpline);
    // Bezier keys with flat handles ease in and out: 2 x (3 f^2 - 2 f^3) metres.
    const auto pivotIndex = static_cast<int32_t>(pivot.index);
    // At f = 0.25 the formula gives 2 x (0.1875 - 0.03125) = 0.3125, where a straight line would
    // give 0.5. The outer two samples tell the spline from linear interpolation; at the middle
    // both give 1.
    for (const auto& [f, height] : {std::pair{0.25f, 0.3125f}, std::pair{0.5f, 1.0f}, std::pair{0.75f, 1.6875f}}) {
        const glm::mat4 at = AnimatedLocalMatrix(pivot.pose, rise.Evaluate(kFirstKey + f).at(pivotIndex));
        // glm matrices are indexed by column first, so [3][1] is the y part of the translation.
        EXPECT_NEAR(at[3][1], height, 1e-5f) << f;
    }
    // The weights are copied into a local vector, so they do not depend on how long Evaluate's
    // result lives.
    const std::vector<float> weights = swell.Evaluate(kFirstKey + 0.5f).at(static_cast<int32_t>(ball.index)).weights;
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_NEAR(weights[0], 0.5f, 1e-6f);
}

// A weights-only animation on a placed sphere and a rotation-only one on a placed cube: each moves
// its own property and the nodes keep where Blender put them.
TEST(GltfBlenderFiles, PlacedObjectsKeepTheirPlaceUnderAnimationsOfOneProperty) {
    // Not const, unlike the other tests' imports, because ApplyAnimationResult writes the
    // evaluated values into the model's nodes.
    Imported placed("placed.glb", false);
    ModelData& model = placed.model;
    const auto puff = static_cast<int32_t>(placed.Node("placed-Puff").index);
    const auto turner = static_cast<int32_t>(placed.Node("placed-Turner").index);
    const glm::mat4 identity(1.0f);
    const glm::mat4 ahead = glm::translate(identity, glm::vec3(0, 0, -5));
    const glm::mat4 aside = glm::translate(identity, glm::vec3(2, 0, 0));
    // Before any update the sphere draws with its mesh's default weight.
    EXPECT_EQ(placed.Node("placed-Puff").morph_weights, std::vector<float>{0.25f});
    // Checked before any animation is applied, so a wrong place found later can be put down to the
    // update and not to the import.
    ExpectMatrixNear(placed.Node("placed-Puff").local_matrices.at(0), ahead);

    ASSERT_EQ(model.animations.size(), 2u);
    EXPECT_EQ(model.animations[0]->name, "Inflate");
    EXPECT_EQ(model.animations[1]->name, "Turn");
    // Both properties run linearly over the second after the first key: the weight from 0.25 to 1
    // and the turn from 0 to 90 degrees. Three quarters of the way that is 0.25 + 0.75 * 0.75 =
    // 0.8125 and 67.5 degrees.
    const struct {
        float seconds;
        float weight;
        float degrees;
    } cases[] = {{kFirstKey, 0.25f, 0.0f}, {kFirstKey + 0.5f, 0.625f, 45.0f}, {kFirstKey + 0.75f, 0.8125f, 67.5f}};
    // The cases share one model, so each starts from what the previous one left. An update must
    // therefore replace the pose: if turns added up, the last case would stand at 45 + 67.5 =
    // 112.5 degrees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Both animations are applied before anything is checked, so either one disturbing the
        // other's node would be noticed.
        for (const auto& animation : model.animations) {
            for (const auto& [target, result] : animation->Evaluate(c.seconds)) {
                ApplyAnimationResult(model, animation->name, target, result);
            }
        }
        const SceneNode& sphere = placed.Node("placed-Puff");
        ASSERT_EQ(sphere.morph_weights.size(), 1u);
        EXPECT_NEAR(sphere.morph_weights[0], c.weight, 1e-5f);
        ExpectMatrixNear(sphere.local_matrices.at(0), ahead);
        // The translation is on the left, so the cube turns about its own origin and stays at (2,
        // 0, 0); the reverse order would swing it around the world's vertical axis.
        ExpectMatrixNear(model.nodes.at(static_cast<size_t>(turner))->local_matrices.at(0),
                         aside * glm::rotate(identity, glm::radians(c.degrees), glm::vec3(0, 1, 0)));
        // Updates must overwrite the node's single local matrix; one appended at each step would
        // make the count grow.
        EXPECT_EQ(model.nodes.at(static_cast<size_t>(puff))->local_matrices.size(), 1u);
    }
}
