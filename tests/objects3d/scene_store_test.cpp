// The scene store as data: node and material defaults, adders, the master node, the default
// material and the links between nodes.
#include <gtest/gtest.h>

#include "objects3d/model_data.h"

namespace {

TEST(SceneStore, ANewNodeHasItsDefaults) {
    ModelData store;
    const SceneNode& node = *store.AddNode("a");
    EXPECT_TRUE(node.visible);
    EXPECT_TRUE(node.enabled);
}

}  // namespace
