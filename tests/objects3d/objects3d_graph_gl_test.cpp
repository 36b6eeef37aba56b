// Objects3D's graph queries and builders on built-by-hand worlds: lookups, instanced world
// matrices, bounding boxes, culling, animation and the builders' naming and indexing.
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "objects3d/objects3d.h"
#include "support/fatal_exit.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"

namespace {

glm::mat4 Move(float x, float y = 0.0f, float z = 0.0f) { return glm::translate(glm::mat4(1.0f), {x, y, z}); }

std::vector<glm::vec3> Origins(const std::vector<glm::mat4>& matrices) {
    std::vector<glm::vec3> origins;
    for (const glm::mat4& matrix : matrices) origins.emplace_back(matrix[3]);
    return origins;
}

// A primitive of the given positions (three floats each), indexed when indices are given.
std::shared_ptr<Primitive> Triangles(std::vector<float> positions, std::vector<uint32_t> indices = {}) {
    auto primitive = std::make_shared<Primitive>();
    primitive->name = "triangles";
    primitive->position_stride = 3;
    primitive->positions = std::move(positions);
    primitive->index_stride = indices.empty() ? 0 : 1;
    primitive->indices = std::move(indices);
    return primitive;
}

// A node under `parent` (null: node 0) showing one primitive, placed by `matrices`.
std::shared_ptr<SceneNode> MeshNode(Objects3D& world, const std::shared_ptr<Primitive>& primitive,
                                    std::vector<glm::mat4> matrices, const std::shared_ptr<SceneNode>& parent = nullptr) {
    const std::shared_ptr<SceneNode> node = world.AddMeshNode(world.AddMeshWithPrimitive(primitive), parent);
    node->local_matrices = std::move(matrices);
    return node;
}

class Objects3DGraphTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        DataFile::reset();
        g_dataFileMode = 0;
    }
};

TEST_F(Objects3DGraphTest, NodesAreFoundHereThenInChildWorlds) {
    Objects3D world;
    const std::shared_ptr<SceneNode> master = world.GetNode("");
    EXPECT_EQ(master->name, "Master node");
    EXPECT_EQ(master->index, 0u);
    EXPECT_EQ(world.GetMasterNode(), master);

    auto child = std::make_shared<Objects3D>();
    child->GetMasterNode();
    child->AddChildNode()->name = "wheel";
    auto grandchild = std::make_shared<Objects3D>();
    grandchild->AddChildNode()->name = "bolt";
    child->AddChildObjects3D(grandchild);
    world.AddChildNode()->name = "body";
    const std::shared_ptr<SceneNode> shown = world.AddChildObjects3D(child);
    EXPECT_EQ(shown->child_worlds, std::vector<int32_t>{0});
    EXPECT_EQ(shown->parent, 0);

    EXPECT_EQ(world.GetNode("body")->index, 1u);
    EXPECT_EQ(world.GetNode("wheel"), child->_model.nodes[1]);
    EXPECT_EQ(world.GetNodeByIndex(2), shown);
}

TEST_F(Objects3DGraphTest, WorldMatricesFanOutAndCombineInstances) {
    Objects3D world;
    const std::shared_ptr<SceneNode> four = world.AddChildNode();
    four->local_matrices = {Move(0, 1), Move(0, 2), Move(0, 3), Move(0, 4)};
    const std::shared_ptr<SceneNode> single = world.AddChildNode(four);
    single->local_matrices = {Move(10)};
    const std::shared_ptr<SceneNode> three = world.AddChildNode();
    three->local_matrices = {Move(0, 1), Move(0, 2), Move(0, 3)};
    const std::shared_ptr<SceneNode> two = world.AddChildNode(three);
    two->local_matrices = {Move(10), Move(20)};
    world.ScaleMasterNode(1.0f, 1.0f, 1.0f);

    std::vector<glm::mat4> matrices;
    world.GetNodeWorldMatrices(single->index, matrices);
    EXPECT_EQ(Origins(matrices), (std::vector<glm::vec3>{{10, 1, 0}, {10, 2, 0}, {10, 3, 0}, {10, 4, 0}}));

    matrices.clear();
    world.GetNodeWorldMatrices(four->index, matrices);
    EXPECT_EQ(matrices.size(), 4u);

    // Two instances under a parent with three: every pair, parent-major, as drawing has them.
    matrices.clear();
    world.GetNodeWorldMatrices(two->index, matrices);
    EXPECT_EQ(Origins(matrices), (std::vector<glm::vec3>{
                                     {10, 1, 0}, {20, 1, 0}, {10, 2, 0}, {20, 2, 0}, {10, 3, 0}, {20, 3, 0}}));

    // Incoming matrices are transforms the chain is applied to; a node without local matrices
    // leaves them untouched.
    matrices = {Move(0, 0, 5)};
    world.GetNodeWorldMatrices(single->index, matrices);
    EXPECT_EQ(Origins(matrices)[3], glm::vec3(10, 4, 5));
    single->local_matrices.clear();
    matrices = {Move(7)};
    world.GetNodeWorldMatrices(single->index, matrices);
    EXPECT_EQ(Origins(matrices), (std::vector<glm::vec3>{{7, 0, 0}}));

    world.ScaleMasterNode(2.0f, 2.0f, 2.0f);
    matrices.clear();
    world.GetNodeWorldMatrices(two->index, matrices);
    EXPECT_EQ(Origins(matrices)[0], glm::vec3(20, 2, 0));

    // A parent emptied of its instances (a row of props at count 0) passes none on, as drawing
    // skips its subtree; the box of the whole world then leaves it out instead of ending.
    three->local_matrices.clear();
    matrices = {Move(7)};
    world.GetNodeWorldMatrices(two->index, matrices);
    EXPECT_TRUE(matrices.empty());
    glm::vec3 min;
    glm::vec3 max;
    EXPECT_TRUE(world.GetBoundingBox("", min, max));
}

TEST_F(Objects3DGraphTest, BoundingBoxesCountVisibleSubtreesAndChildWorlds) {
    Objects3D world;
    // Non-indexed: all three vertices count. Indexed: only the named ones (vertex 2 is far off).
    MeshNode(world, Triangles({0, 0, 0, 1, 0, 0, 0, 1, 0}), {Move(0, 0, 0)})->name = "loose";
    MeshNode(world, Triangles({0, 0, 0, 1, 1, 1, 100, 100, 100}, {0, 1, 0}), {Move(5), Move(-5)})->name = "indexed";
    const std::shared_ptr<SceneNode> hidden = world.AddChildNode();
    hidden->name = "hidden";
    hidden->visible = false;
    MeshNode(world, Triangles({0, -3, 0, 0, 0, 0, 0, 0, 0}), {glm::mat4(1.0f)}, hidden)->name = "under hidden";

    glm::vec3 min;
    glm::vec3 max;
    EXPECT_TRUE(world.GetBoundingBox("", min, max));
    EXPECT_EQ(min, glm::vec3(-5, -3, 0));
    EXPECT_EQ(max, glm::vec3(6, 1, 1));
    world.GetBoundingBox("loose", min, max);
    EXPECT_EQ(min, glm::vec3(0, 0, 0));
    EXPECT_EQ(max, glm::vec3(1, 1, 0));
    world.GetBoundingBox("under hidden", min, max);  // the hidden node's child still counts
    EXPECT_EQ(min, glm::vec3(0, -3, 0));

    // A child world adds its own box, in its own coordinates, to the whole scene.
    auto child = std::make_shared<Objects3D>();
    MeshNode(*child, Triangles({0, 0, -9, 0, 0, 0, 0, 0, 0}), {glm::mat4(1.0f)});
    const std::shared_ptr<SceneNode> shown = world.AddChildObjects3D(child);
    shown->local_matrices = {Move(1000)};
    world.GetBoundingBox("", min, max);
    EXPECT_EQ(min, glm::vec3(-5, -3, -9));
    EXPECT_EQ(max, glm::vec3(6, 1, 1));
}

TEST_F(Objects3DGraphTest, CullingHidesMeshesOutsideTheFrustum) {
    Objects3D world;
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const Frustum frustum = Frustum::FromMatrix(glm::transpose(projection * view));
    const std::vector<float> unit{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const auto inside = MeshNode(world, Triangles(unit, {0, 1, 2}), {glm::mat4(1.0f)});
    const auto behind = MeshNode(world, Triangles(unit, {0, 1, 2}), {Move(0, 0, 50)});
    const auto loose = MeshNode(world, Triangles(unit), {Move(0, 0, 50)});
    // Two instances, one of them in view: the mesh's box spans both and stays visible.
    const auto spread = MeshNode(world, Triangles(unit, {0, 1, 2}), {Move(0, 0, 50), Move(0, 0, -5)});
    auto child = std::make_shared<Objects3D>();
    const auto far = MeshNode(*child, Triangles(unit, {0, 1, 2}), {Move(500)});
    world.AddChildObjects3D(child);

    world.CullNode(frustum, world.GetMasterNode());
    const auto meshVisible = [](Objects3D& owner, const std::shared_ptr<SceneNode>& node) {
        return owner.GetMeshByIndex(node->meshes[0])->visible;
    };
    EXPECT_TRUE(meshVisible(world, inside));
    EXPECT_FALSE(meshVisible(world, behind));
    EXPECT_TRUE(meshVisible(world, loose));  // no indices: the empty box stays visible
    EXPECT_TRUE(meshVisible(world, spread));
    EXPECT_FALSE(meshVisible(*child, far));
}

TEST_F(Objects3DGraphTest, BuildersNameIndexAndShareAsTheStoreSays) {
    Objects3D world;
    for (int i = 0; i < 4; ++i) world.AddChildNode();
    ASSERT_EQ(world._model.nodes.size(), 5u);
    const std::shared_ptr<SceneNode> parent = world.GetNodeByIndex(2);
    const std::shared_ptr<SceneNode> fifth = world.AddChildNode(parent);
    EXPECT_EQ(fifth->name, "child-5");
    EXPECT_EQ(fifth->index, 5u);
    EXPECT_EQ(fifth->parent, 2);
    EXPECT_EQ(parent->children, std::vector<uint32_t>{5});

    // A primitive built by a scene stays outside the store but takes the next index.
    auto stored = world._model.AddPrimitive();
    const auto built = std::make_shared<Primitive>();
    const std::unique_ptr<Mesh>& mesh = world.AddMeshWithPrimitive(built);
    EXPECT_EQ(mesh->primitive_indices, std::vector<uint32_t>{1});
    EXPECT_EQ(world._model.primitives.size(), 1u);
    EXPECT_EQ(world.AddMeshWithPrimitive(stored)->primitive_indices, std::vector<uint32_t>{0});

    // Materials are found by identity, appended otherwise.
    const auto red = std::make_shared<Material>(MaterialPreset::DefaultRed);
    world.AssignMaterial(built, red);
    world.AssignMaterial(stored, red);
    EXPECT_EQ(world._model.materials.size(), 1u);
    EXPECT_EQ(stored->material_index, 0u);
    EXPECT_EQ(stored->material, red);
    EXPECT_EQ(world.GetMaterial("DefaultRed"), red);
    EXPECT_EQ(world.GetMaterialIndex("DefaultRed"), 0u);

    // A mesh the store does not hold gives the node a new empty mesh.
    const auto stray = std::make_unique<Mesh>();
    const std::shared_ptr<SceneNode> strayNode = world.AddMeshNode(stray);
    EXPECT_EQ(strayNode->meshes, std::vector<uint32_t>{2});
    EXPECT_TRUE(world.GetMeshByIndex(2)->primitives.empty());

    // The material a node stands for, found through its single child.
    const std::shared_ptr<SceneNode> holder = world.AddChildNode();
    const std::shared_ptr<SceneNode> shows = world.AddMeshNode(world._model.meshes[0], holder);
    EXPECT_EQ(shows->parent, static_cast<int32_t>(holder->index));
    EXPECT_EQ(world.GetNodeMaterial(holder), red);
}

TEST_F(Objects3DGraphTest, AnimationsWriteNodesAndInstanceSlots) {
    Objects3D world;
    const std::shared_ptr<SceneNode> mover = world.AddChildNode();
    const std::shared_ptr<SceneNode> owner = world.AddChildNode();
    owner->local_matrices = {Move(1), Move(2), Move(3)};
    const std::shared_ptr<SceneNode> instance = world.AddChildNode();
    instance->instance_owner = static_cast<int32_t>(owner->index);
    instance->instance_slot = 1;
    instance->morph_weights = {0.5f};

    Animation& animation = *world._model.AddAnimation();
    for (const auto& node : {mover, instance}) {
        AnimationChannel& channel = *animation.AddChannel();
        channel.node = static_cast<int32_t>(node->index);
        channel.path = AnimationPath::Translation;
        channel.stride = 3;
        channel.times = {0.0f, 2.0f};
        channel.values = {0, 0, 0, 0, 8, 0};
    }
    world.UpdateAnimations(1.0f);
    EXPECT_EQ(Origins(mover->local_matrices), (std::vector<glm::vec3>{{0, 4, 0}}));
    EXPECT_EQ(Origins(owner->local_matrices), (std::vector<glm::vec3>{{1, 0, 0}, {0, 4, 0}, {3, 0, 0}}));
    EXPECT_EQ(Origins(instance->local_matrices), (std::vector<glm::vec3>{{0, 0, 0}}));
    EXPECT_EQ(instance->morph_weights, std::vector<float>{0.5f});  // no weight channel: left as they were

    animation.enabled = false;
    world.UpdateAnimations(0.0f);
    EXPECT_EQ(Origins(mover->local_matrices), (std::vector<glm::vec3>{{0, 4, 0}}));
}

class Objects3DGraphDeathTest : public Objects3DGraphTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Objects3DGraphTest::SetUp();
    }
};

TEST_F(Objects3DGraphDeathTest, ANameOnlyAGrandchildWorldHoldsIsNotFound) {
    EXPECT_EXIT(DieWithStdoutOnStderr([] {
                    Objects3D world;
                    auto child = std::make_shared<Objects3D>();
                    auto grandchild = std::make_shared<Objects3D>();
                    grandchild->AddChildNode()->name = "bolt";
                    child->AddChildObjects3D(grandchild);
                    world.AddChildObjects3D(child);
                    world.GetNode("bolt");
                }),
                testing::ExitedWithCode(1), "Couldn't find node bolt");
}

}  // namespace
