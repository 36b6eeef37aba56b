// The viewer's model record without GL: prepared cameras, floor, instance grid and its node, and
// the list swap of a reload.
#include "scenes/scene_gltf/gltf_scene.h"

#include <gtest/gtest.h>

#include "objects3d/model_data.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "support/vec_expect.h"

namespace {

TEST(PreparedCameras, AroundABoxFromOriginTo212) {
    const glm::vec3 min{0, 0, 0};
    const glm::vec3 max{2, 1, 2};
    const glm::vec3 c = (min + max) * 0.5f;
    const auto cameras = defaultCameraPlacements(c, 3.0f);
    // The second argument, 3, scales the offsets from the centre (1, 0.5, 1). Camera 0 is offset
    // by 0.1, 0.1 and 1 times 3, which gives (1.3, 0.8, 4).
    expectNear(cameras[0].eye, {1.3f, 0.8f, 4.0f}, 1e-5f);
    // Offsets of -0.75, 0.75 and -0.75 times 3 are -2.25, 2.25 and -2.25, added to the centre.
    expectNear(cameras[1].eye, {-1.25f, 2.75f, -1.25f}, 1e-5f);
    expectNear(cameras[5].eye, {1.0f, 0.5f, 3.25f}, 1e-5f);
    // This eye is 3 below the centre. A y up vector would be almost parallel to a view towards the
    // centre, so this camera's up is z, unlike cameras 0 to 5.
    expectNear(cameras[6].eye, {1.00001f, -2.5f, 1.00001f}, 1e-5f);
    expectNear(cameras[6].up, {0, 0, 1}, 1e-5f);
    expectNear(cameras[7].eye, {1.00001f, 0.50001f, 4.0f}, 1e-5f);
    for (int i = 0; i < 6; ++i) {
        expectNear(cameras[static_cast<std::size_t>(i)].up, {0, 1, 0}, 1e-5f);
    }
    // The floor is centred on the box in x and z and lies 0.005 under its lowest y, so it does not
    // coincide with the bottom face of the model.
    expectNear(floorPosition(min, max), {1.0f, -0.005f, 1.0f}, 1e-5f);
}

TEST(InstanceGrid, OneHundredTwentyFiveInstancesAndEveryFifthGlowsAcrossGrids) {
    uint64_t counter = 0;
    const InstanceGrid grid = makeInstanceGrid(2.0f, counter);
    // Five positions on each of three axes give 5 * 5 * 5 = 125 cells, and the three lists run in
    // parallel, one entry per cell. The cell at steps x, y, z (0 to 4) has index 25x + 5y + z.
    ASSERT_EQ(grid.matrices.size(), 125u);
    ASSERT_EQ(grid.baseColors.size(), 125u);
    ASSERT_EQ(grid.emissionColors.size(), 125u);
    EXPECT_EQ(counter, 125u);
    // x outermost, z innermost.
    expectNear(glm::vec3(grid.matrices[0][3]), {-4, -4, -4}, 1e-5f);
    // One index further moves only z, by the spacing of 2. Positions are (step - 2) * 2, so each
    // axis runs from -4 to 4 around the origin.
    expectNear(glm::vec3(grid.matrices[1][3]), {-4, -4, -2}, 1e-5f);
    expectNear(glm::vec3(grid.matrices[124][3]), {4, 4, 4}, 1e-5f);
    // 62 = 2 * 25 + 2 * 5 + 2 is the middle cell on every axis, hence the middle grey.
    expectNear(glm::vec3(grid.baseColors[62]), {0.5f, 0.5f, 0.5f}, 1e-5f);
    EXPECT_EQ(grid.baseColors[62].a, 1.0f);
    // A cell glows in its own base colour when the running counter, not its index in the grid, is
    // a multiple of 5. With a counter that began at 0 the two agree, so 0 and 5 glow and 1 stays
    // black.
    expectNear(grid.emissionColors[0], glm::vec3(grid.baseColors[0]), 1e-5f);
    expectNear(grid.emissionColors[1], glm::vec3(0.0f), 1e-5f);
    expectNear(grid.emissionColors[5], glm::vec3(grid.baseColors[5]), 1e-5f);
    // A later grid goes on counting from where the earlier ones stopped.
    uint64_t later = 128;
    // Starting at 128, cell 0 has count 128, which 5 does not divide, while cell 2 has 130 and
    // glows. The counter ends at 128 + 125 = 253.
    const InstanceGrid second = makeInstanceGrid(2.0f, later);
    expectNear(second.emissionColors[0], glm::vec3(0.0f), 1e-5f);
    expectNear(second.emissionColors[2], glm::vec3(second.baseColors[2]), 1e-5f);
    EXPECT_EQ(later, 253u);
}

// A store as the importer leaves it: the master node and the file's nodes under it.
void addMeshNode(ModelData& store, const char* name, int primitives) {
    auto& mesh = store.AddMesh();
    for (int i = 0; i < primitives; ++i) {
        mesh->AddPrimitive(static_cast<uint32_t>(store.primitives.size()), store.AddPrimitive());
    }
    auto& node = store.AddNode(name);
    // Nodes refer to meshes by index. The mesh was appended just above, so its index is the size
    // less one.
    node->meshes.push_back(static_cast<uint32_t>(store.meshes.size() - 1));
    // Node 0 is the master node, so AddMasterNode must have been called on the store before this
    // helper.
    store.LinkChild(0, node->index);
}

// gridNodeIndex gives a node only when the store has one mesh, that mesh has one primitive and a
// single node uses it. Each block after the first breaks one of these conditions and expects -1.
TEST(InstanceGridNode, TheSingleNodeOfTheOnlyMeshNotTheRoot) {
    ModelData one;
    one.AddMasterNode();
    one.LinkChild(0, one.AddNode("empty")->index);
    addMeshNode(one, "ladder-Ladder", 1);
    // The master node is 0 and the node without a mesh is 1, so the ladder is 2.
    EXPECT_EQ(gridNodeIndex(one), 2);

    ModelData twoPrimitives;
    twoPrimitives.AddMasterNode();
    addMeshNode(twoPrimitives, "a", 2);
    EXPECT_EQ(gridNodeIndex(twoPrimitives), -1);

    ModelData twoMeshes;
    twoMeshes.AddMasterNode();
    addMeshNode(twoMeshes, "a", 1);
    addMeshNode(twoMeshes, "b", 1);
    EXPECT_EQ(gridNodeIndex(twoMeshes), -1);

    ModelData sharedMesh;
    sharedMesh.AddMasterNode();
    addMeshNode(sharedMesh, "a", 1);
    // Mesh 0 now has two users, so there is no single node to stand for it. The new node has index
    // 2, after the master node and "a".
    sharedMesh.AddNode("b")->meshes.push_back(0);
    sharedMesh.LinkChild(0, 2);
    EXPECT_EQ(gridNodeIndex(sharedMesh), -1);

    ModelData empty;
    empty.AddMasterNode();
    EXPECT_EQ(gridNodeIndex(empty), -1);
}

TEST(ReplaceStoreLists, NonEmptySourceListsReplaceAndEmptyOnesKeep) {
    ModelData target;
    target.AddMasterNode();
    for (int i = 0; i < 9; ++i) target.AddCamera();
    target.AddLight()->SetName("Default light 1");
    target.materials.push_back(std::make_shared<Material>());
    ModelData source;
    source.AddMasterNode();
    source.LinkChild(0, source.AddNode("fresh")->index);
    source.AddCamera();
    source.AddCamera();
    source.materials.push_back(std::make_shared<Material>());
    source.materials.push_back(std::make_shared<Material>());

    // Each list is decided on its own: two cameras replace nine, while the empty light list of the
    // source leaves the target's light in place.
    GltfScene::replaceStoreLists(target, source);
    EXPECT_EQ(target.cameras.size(), 2u) << "the file's cameras replace the prepared ones";
    ASSERT_EQ(target.lights.size(), 1u) << "a file without lights keeps the default lights";
    // SetName was given "Default light 1"; the stored name is in lower case, so comparisons must
    // use that form.
    EXPECT_EQ(target.lights[0]->name, "default light 1");
    EXPECT_EQ(target.nodes.size(), 2u);
    EXPECT_EQ(target.materials.size(), 2u);
    // Lists that were taken over are empty in the source afterwards, so it can't be used as a
    // model any more.
    EXPECT_TRUE(source.cameras.empty());
    EXPECT_TRUE(source.nodes.empty());
    EXPECT_TRUE(source.materials.empty());
}

}  // namespace
