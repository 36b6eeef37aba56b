// A node graph far deeper than a call stack would hold: a generated glTF chain of 100,000 nodes
// loads, gives its box, culls and draws through Objects3D, with the same matrices a walk up from
// the leaf gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "gltf_loader/gltf_node_files.h"
#include "gltf_loader/gltf_test_files.h"
#include "objects3d/objects3d.h"
#include "support/gl_fixture.h"
#include "util/camera/camera.h"
#include "util/data/data.h"

namespace {

class DeepGraphTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        DataFile::reset();
        g_dataFileMode = 0;
    }
};

TEST_F(DeepGraphTest, AChainOfOneHundredThousandNodesLoadsBoxesCullsAndDraws) {
    constexpr uint32_t kDepth = 100000;
    const std::string path = WriteNodeGraph(GltfTestDir("deep"), "deep", ChainedNodes(kDepth));
    Objects3D world;
    world.Load(path, false, false);  // the box and the buffer walk run here
    ASSERT_EQ(world._model.nodes.size(), kDepth + 1);
    const SceneNode& leaf = *world._model.nodes[kDepth];
    ASSERT_EQ(leaf.meshes.size(), 1u);

    // The leaf's world matrix from the walk up, and the box of its triangle under it.
    std::vector<glm::mat4> matrices;
    world.GetNodeWorldMatrices(kDepth, matrices);
    ASSERT_EQ(matrices.size(), 1u);
    glm::vec3 expectedMin(1e30f);
    glm::vec3 expectedMax(-1e30f);
    for (const glm::vec4 corner : {glm::vec4(0, 0, 0, 1), glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)}) {
        const glm::vec3 moved(matrices[0] * corner);
        expectedMin = glm::min(expectedMin, moved);
        expectedMax = glm::max(expectedMax, moved);
    }
    glm::vec3 min;
    glm::vec3 max;
    ASSERT_TRUE(world.GetBoundingBox("", min, max));
    EXPECT_LT(glm::length(min - expectedMin), 1e-3f);
    EXPECT_LT(glm::length(max - expectedMax), 1e-3f);
    ASSERT_TRUE(world.GetBoundingBox(world._model.nodes[kDepth / 2]->name, min, max));  // the lower half
    EXPECT_LT(glm::length(max - expectedMax), 1e-3f);
    EXPECT_EQ(world.GetNodeMaterial(world._model.nodes[1])->name, "Plain");

    // A camera looking at the leaf's triangle; culling keeps it, drawing caches the same matrix.
    const std::shared_ptr<Camera>& camera = world._model.AddCamera();
    const glm::vec3 centre = (expectedMin + expectedMax) * 0.5f;
    camera->view = glm::lookAt(centre + glm::vec3(0, 0, 5), centre, glm::vec3(0, 1, 0));
    world.SetViewport(64, 64, 1.0f);
    world._cull_outside_frustum = true;
    world.DrawSceneGraph();
    world.DrawSceneGraph();
    EXPECT_TRUE(world.GetMeshByIndex(leaf.meshes[0])->visible);
    ASSERT_EQ(leaf.world_matrices.size(), 1u);
    EXPECT_LT(glm::length(glm::vec3(leaf.world_matrices[0][3]) - glm::vec3(matrices[0][3])), 1e-3f);
    world.PrintStats(false, 0, 0);
}

}  // namespace
