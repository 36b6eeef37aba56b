// The committed shapes file (written by tools/make_gltf_fixtures.py): draw modes, tangents, morph
// targets, node placement and the four kinds of animation channel as the engine samples them.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "gltf_test_files.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/model_data.h"

namespace {

// Imports the committed shapes file once and compares the resulting ModelData with values written
// out by hand, from node placement down to sampled animation. Shapes() builds the store on first
// use and hands the same const object to the tests that only read it, so they do not depend on
// each other's order. Nodes and animations are looked up by name, and the helpers throw on a
// missing one, so a failed lookup ends that test. The last test fills a store of its own, because
// it imports the file twice.
struct ShapesStore {
    ShapesStore() {
        UsePlainDataFiles();
        // The master node goes into the empty store before the import, which is why the placement
        // test can expect the file's root to have parent 0.
        model.AddMasterNode();
        GLTF_Loader(GltfFixture("shapes.gltf"), model, false, 1);
    }
    const SceneNode& Node(const std::string& name) const { return NamedNode(model, name); }
    // Goes from the node's first mesh index to that mesh's first primitive. Each step uses at(),
    // so a node without a mesh, or a mesh without primitives, throws instead of reading past a
    // list.
    const Primitive& FirstPrimitive(const std::string& nodeName) const {
        return *model.meshes.at(Node(nodeName).meshes.at(0))->primitives.at(0);
    }
    const Animation& NamedAnimation(const std::string& name) const {
        for (const auto& animation : model.animations)
            if (animation->name == name) return *animation;
        throw std::runtime_error("no animation " + name);
    }
    ModelData model;
};

// A static local is built on the first call only. If its constructor throws, it stays unbuilt and
// the next test's call tries the import again.
const ShapesStore& Shapes() {
    static const ShapesStore store;
    return store;
}

}  // namespace

TEST(GltfFixtureFiles, NodesHangUnderTheirParentsWithTheirOwnPlacement) {
    const ShapesStore& shapes = Shapes();
    const SceneNode& root = shapes.Node("shapes-Root");
    EXPECT_EQ(root.parent, 0);
    ASSERT_EQ(root.children.size(), 4u);
    // Checks the link from the other side as well: the root lists the child, and the child must
    // name the root as its parent.
    for (const uint32_t child : root.children) EXPECT_EQ(shapes.model.nodes[child]->parent, root.index);

    const glm::mat4 identity(1.0f);
    // Translation, rotation and scale compose as T x R x S; a matrix is taken as stored (columns).
    ExpectMatrixNear(shapes.Node("shapes-Quad").local_matrices.at(0),
                     glm::scale(glm::rotate(glm::translate(identity, glm::vec3(1, 2, 3)), glm::radians(90.0f),
                                            glm::vec3(0, 0, 1)),
                                glm::vec3(2)));
    // In column order the translation 4, 5, 6 fills the last column. Taken by rows, it would end
    // up in the bottom row and the comparison would fail.
    ExpectMatrixNear(shapes.Node("shapes-Strip").local_matrices.at(0),
                     glm::scale(glm::translate(identity, glm::vec3(4, 5, 6)), glm::vec3(3)));
    EXPECT_EQ(shapes.Node("shapes-Morph").morph_weights, (std::vector<float>{0.25f, 0.5f}));
}

TEST(GltfFixtureFiles, PrimitivesKeepTheirDrawModesAndIndexWidths) {
    const struct {
        const char* node;
        // The numbers are the glTF and GL primitive modes: 4 is triangles, 5 a triangle strip and
        // 6 a triangle fan. Strips and fans keep their four indices; they are not unrolled into
        // separate triangles.
        uint32_t mode;
        std::vector<uint32_t> indices;  // stored as 16, 8, 32 and 8 bits in the file
    } cases[] = {
        {"shapes-Quad", 4, {0, 1, 2, 0, 2, 3}},
        {"shapes-Strip", 5, {0, 1, 2, 3}},
        {"shapes-Fan", 6, {0, 1, 2, 3}},
        {"shapes-Morph", 4, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const Primitive& primitive = Shapes().FirstPrimitive(c.node);
        EXPECT_EQ(primitive.draw_mode, c.mode);
        EXPECT_EQ(primitive.indices, c.indices);
        // Strides count components per element, not bytes: one per index whatever its width in the
        // file, three floats per position.
        EXPECT_EQ(primitive.index_stride, 1u);
        EXPECT_EQ(primitive.position_stride, 3u);
    }
}

TEST(GltfFixtureFiles, TangentsLoseTheirHandednessAndOtherAttributesKeepTheirWidth) {
    const Primitive& quad = Shapes().FirstPrimitive("shapes-Quad");
    EXPECT_EQ(quad.tangent_stride, 3u);
    // glTF stores a tangent as four floats with the handedness last. Four vertices at three floats
    // each leave 12 values here, where 16 would mean the fourth was kept.
    EXPECT_EQ(quad.tangents, (std::vector<float>{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(quad.texcoord_stride, 2u);
    EXPECT_EQ(quad.texcoords.size(), 8u);
    EXPECT_EQ(quad.normal_stride, 3u);
    EXPECT_EQ(Shapes().model.materials.at(quad.material_index)->name, "Plain");
    const Primitive& strip = Shapes().FirstPrimitive("shapes-Strip");
    // An attribute that the primitive lacks shows as stride 0 with an empty list; no normals or
    // tangents are made up for it.
    EXPECT_EQ(strip.tangent_stride, 0u);
    EXPECT_TRUE(strip.tangents.empty());
    EXPECT_TRUE(strip.normals.empty());
}

TEST(GltfFixtureFiles, MorphTargetsFillTheOffsetsTheyName) {
    const Primitive& morph = Shapes().FirstPrimitive("shapes-Morph");
    ASSERT_EQ(morph.morph_targets.size(), 2u);
    const MorphTarget& lift = morph.morph_targets[0];
    // A target holds offsets, not final positions, three floats per vertex: this one moves all
    // three vertices by 1 along z.
    EXPECT_EQ(lift.positions, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(lift.normals, (std::vector<float>{0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0}));
    EXPECT_TRUE(lift.tangents.empty());
    const MorphTarget& slide = morph.morph_targets[1];
    EXPECT_EQ(slide.positions, (std::vector<float>{1, 0, 0, 2, 0, 0, 3, 0, 0}));
    EXPECT_TRUE(slide.normals.empty());
}

TEST(GltfFixtureFiles, AnimationChannelsKeepTheirKeysAndInterpolation) {
    const ShapesStore& shapes = Shapes();
    const int32_t quad = static_cast<int32_t>(shapes.Node("shapes-Quad").index);
    const int32_t fan = static_cast<int32_t>(shapes.Node("shapes-Fan").index);
    const int32_t morph = static_cast<int32_t>(shapes.Node("shapes-Morph").index);
    const struct {
        const char* name;
        int32_t node;
        AnimationPath path;
        AnimationInterpolation interpolation;
        // Values are normally keys times perKey, as in 5 x 2 = 10 for "Breathe". A cubic spline
        // stores an in-tangent, a value and an out-tangent for each key, so "Ease" has 2 x 3 x 3 =
        // 18.
        size_t keys, values;
        uint32_t perKey;
        // False for "Still" alone, which must be imported all the same, with its channel, keys and
        // values.
        bool enabled;
    } cases[] = {
        {"Turn", quad, AnimationPath::Rotation, AnimationInterpolation::Linear, 3, 12, 4, true},
        {"Ease", quad, AnimationPath::Translation, AnimationInterpolation::CubicSpline, 2, 18, 3, true},
        {"Hop", fan, AnimationPath::Translation, AnimationInterpolation::Step, 2, 6, 3, true},
        {"Breathe", morph, AnimationPath::Weights, AnimationInterpolation::Linear, 5, 10, 2, true},
        {"Still", fan, AnimationPath::Scale, AnimationInterpolation::Linear, 2, 6, 3, false},
    };
    ASSERT_EQ(shapes.model.animations.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Animation& animation = shapes.NamedAnimation(c.name);
        EXPECT_EQ(animation.enabled, c.enabled);
        ASSERT_EQ(animation.channels.size(), 1u);
        const AnimationChannel& channel = *animation.channels[0];
        EXPECT_EQ(channel.node, c.node);
        EXPECT_EQ(channel.path, c.path);
        EXPECT_EQ(channel.interpolation, c.interpolation);
        EXPECT_EQ(channel.times.size(), c.keys);
        EXPECT_EQ(channel.values.size(), c.values);
        // Counts the components of one sampled value, so it stays 3 for the spline although nine
        // floats are stored for each of its keys.
        EXPECT_EQ(channel.ValuesPerKey(), c.perKey);
    }
}

TEST(GltfFixtureFiles, ImportedChannelsSampleAsTheFileMeans) {
    const ShapesStore& shapes = Shapes();
    const SceneNode& quadNode = shapes.Node("shapes-Quad");
    const auto quad = static_cast<int32_t>(quadNode.index);
    // What the world draws: the animated properties, and the node's own for the others (the quad
    // stands at (1, 2, 3), turned a quarter about z and scaled by 2).
    const auto drawn = [&](const Animation& animation, float time) {
        // Evaluate's result is looked up by node index, and at() throws if the animation does not
        // drive the quad.
        return AnimatedLocalMatrix(quadNode.pose, animation.Evaluate(time).at(quad));
    };
    const glm::mat4 identity(1.0f);
    const glm::mat4 place = glm::translate(identity, glm::vec3(1, 2, 3));
    const glm::mat4 twice = glm::scale(identity, glm::vec3(2));
    // Halfway between no turn and a quarter turn about y, in place of the node's own turn.
    ExpectMatrixNear(drawn(shapes.NamedAnimation("Turn"), 0.5f),
                     place * glm::rotate(identity, glm::radians(45.0f), glm::vec3(0, 1, 0)) * twice);
    // The spline's tangents lift x to 1.5 halfway, where a straight blend of the keys stays at 1;
    // the node keeps its own turn and scale.
    const glm::mat4 ownTurn = glm::rotate(identity, glm::radians(90.0f), glm::vec3(0, 0, 1));
    // Midway, a cubic Hermite curve is the mean of its two keys plus a share from the tangents.
    // Here the mean gives 1 and the tangents add 0.5.
    ExpectMatrixNear(drawn(shapes.NamedAnimation("Ease"), 1.0f),
                     glm::translate(identity, glm::vec3(1.5f, 2, 3)) * ownTurn * twice);

    const AnimationChannel& hop = *shapes.NamedAnimation("Hop").channels[0];
    const NodePose& hopper = shapes.model.nodes.at(static_cast<size_t>(hop.node))->pose;
    AnimationResult held;
    // Step interpolation holds the earlier key right up to the next one and switches exactly at
    // its time: 0.999 still gives the origin, 1.0 already gives (0, 1, 0). No blending takes
    // place, so exact comparison works. Column 3 of the matrix is the translation.
    hop.Animate(0.999f, held);
    EXPECT_EQ(glm::vec3(AnimatedLocalMatrix(hopper, held)[3]), glm::vec3(0));
    AnimationResult landed;
    hop.Animate(1.0f, landed);
    EXPECT_EQ(glm::vec3(AnimatedLocalMatrix(hopper, landed)[3]), glm::vec3(0, 1, 0));

    const int32_t morph = static_cast<int32_t>(shapes.Node("shapes-Morph").index);
    const std::vector<float> weights = shapes.NamedAnimation("Breathe").Evaluate(0.5f).at(morph).weights;
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_FLOAT_EQ(weights[0], 0.25f);
    EXPECT_FLOAT_EQ(weights[1], 0.75f);
}

TEST(GltfFixtureFiles, EachOfTwoFilesInOneStoreAnimatesItsOwnNodes) {
    UsePlainDataFiles();
    ModelData model;
    model.AddMasterNode();
    GLTF_Loader(GltfFixture("shapes.gltf"), model, true, 0);
    GLTF_Loader(GltfFixture("shapes.gltf"), model, true, 0);
    // Each import adds the file's five animations, so 0 to 4 belong to the first and 5 to 9 to the
    // second. The second copy's channels must point at its own nodes, named with "-1", and not at
    // the first copy's, though both come from the same node numbers in the file.
    ASSERT_EQ(model.animations.size(), 10u);
    EXPECT_EQ(model.animations[0]->channels[0]->node, static_cast<int32_t>(NamedNode(model, "shapes-Quad").index));
    EXPECT_EQ(model.animations[5]->channels[0]->node, static_cast<int32_t>(NamedNode(model, "shapes-Quad-1").index));
}
