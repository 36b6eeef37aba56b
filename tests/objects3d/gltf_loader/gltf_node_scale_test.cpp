// Node-heavy files: names, parents and matrices stay those of the naming and parenting rules when
// there are thousands of nodes, many of one name, and when a file is loaded twice into one store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gltf_node_files.h"
#include "gltf_test_files.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/gltf_loader/gltf_node_names.h"
#include "objects3d/model_data.h"

namespace {

// The naming rule as written: the first of base, base-1, ... that no name taken so far equals.
std::string ReferenceName(const std::vector<std::string>& taken, const std::string& base) {
    std::string candidate = base;
    for (int counter = 1;; ++counter) {
        bool found = false;
        for (const std::string& name : taken) found = found || name == candidate;
        if (!found) return candidate;
        candidate = fmt::format("{}-{}", base, counter);
    }
}

std::vector<std::string> Names(const ModelData& model) {
    std::vector<std::string> names;
    for (const auto& node : model.nodes) names.push_back(node->name);
    return names;
}

// The names the rule gives the file's nodes after those already taken (file node first, when asked).
void AppendReferenceNames(std::vector<std::string>& taken, const std::string& stem, const NodeGraph& graph,
                          bool fileNode) {
    if (fileNode) taken.push_back(ReferenceName(taken, stem));
    for (size_t i = 0; i < graph.size(); ++i) {
        const std::string base = graph.names[i].empty() ? fmt::format("{}-{}", stem, taken.size())
                                                        : fmt::format("{}-{}", stem, graph.names[i]);
        taken.push_back(ReferenceName(taken, base));
    }
}

glm::mat4 StoreWorld(const ModelData& model, size_t index) {
    glm::mat4 world(1.0f);
    for (auto n = static_cast<int64_t>(index); n >= 0; n = model.nodes[static_cast<size_t>(n)]->parent)
        world = model.nodes[static_cast<size_t>(n)]->local_matrices.at(0) * world;
    return world;
}

}  // namespace

TEST(GltfNodeScale, NamesFollowTheRuleWhenNamesRepeatAndCollideWithNumberedOnes) {
    // Repeats, a name that is another's numbered form, unnamed nodes whose numbered base a named
    // node takes first, and the file loaded twice with and without its file node.
    NodeGraph graph;
    graph.names = {"a", "a", "a-1", "", "a", "a-2", "5", "", "a-1", "a", "x", "x-1-1", "x-1", "x"};
    graph.children.assign(graph.names.size(), {});
    graph.meshes.assign(graph.names.size(), false);
    graph.children[0] = {1, 2, 3};
    const auto dir = GltfTestDir("names");
    const std::string path = WriteNodeGraph(dir, "n", graph);

    ModelData model;
    model.AddMasterNode();
    std::vector<std::string> expected = Names(model);
    GLTF_Loader(path, model, true, 0);
    AppendReferenceNames(expected, "n", graph, true);
    GLTF_Loader(path, model, false, 0);
    AppendReferenceNames(expected, "n", graph, false);
    GLTF_Loader(path, model, true, 0);
    AppendReferenceNames(expected, "n", graph, true);
    EXPECT_EQ(Names(model), expected);
}

TEST(GltfNodeScale, ThousandsOfNodesKeepNamesParentsAndMatrices) {
    constexpr size_t kGroups = 20;
    constexpr size_t kPerGroup = 150;
    const NodeGraph graph = GroupedNodes(kGroups, kPerGroup);
    const auto dir = GltfTestDir("thousands");
    const std::string path = WriteNodeGraph(dir, "crowd", graph);

    ModelData model;
    model.AddMasterNode();
    const uint64_t comparisonsBefore = NodeNameComparisons();
    GLTF_Loader(path, model, true, 0);
    GLTF_Loader(path, model, true, 0);
    const uint64_t comparisons = NodeNameComparisons() - comparisonsBefore;
    ASSERT_EQ(model.nodes.size(), 1 + 2 * (1 + graph.size()));

    // Names: the second load numbers on where the first stopped.
    const size_t second = 2 + graph.size();  // the second file node
    const size_t firstLeaf = 1 + kGroups;
    for (const size_t group : {size_t{0}, size_t{7}, kGroups - 1}) {
        for (const size_t k : {size_t{0}, size_t{1}, size_t{99}, kPerGroup - 1}) {
            const size_t leaf = firstLeaf + group * kPerGroup + k;
            const std::string base = fmt::format("crowd-g{}-leaf", group);
            EXPECT_EQ(model.nodes[2 + leaf]->name, k == 0 ? base : fmt::format("{}-{}", base, k));
            EXPECT_EQ(model.nodes[second + 1 + leaf]->name, fmt::format("{}-{}", base, kPerGroup + k));
            // Parents: the leaf's group, the group's root, the root's file node.
            EXPECT_EQ(model.nodes[2 + leaf]->parent, static_cast<int32_t>(2 + 1 + group));
            EXPECT_EQ(model.nodes[second + 1 + leaf]->parent, static_cast<int32_t>(second + 1 + 1 + group));
            // Local matrices are the products GLM gives, bit for bit; world matrices follow.
            for (const size_t store : {2 + leaf, second + 1 + leaf}) {
                const glm::mat4 local = NodeGraphLocal(leaf);
                EXPECT_EQ(std::memcmp(&model.nodes[store]->local_matrices.at(0), &local, sizeof(local)), 0) << store;
            }
            const glm::mat4 world = NodeGraphLocal(0) * NodeGraphLocal(1 + group) * NodeGraphLocal(leaf);
            ExpectMatrixNear(StoreWorld(model, 2 + leaf), world);
            ExpectMatrixNear(StoreWorld(model, second + 1 + leaf), world);
        }
    }
    EXPECT_EQ(model.nodes[1]->name, "crowd");
    EXPECT_EQ(model.nodes[second]->name, "crowd-1");
    EXPECT_EQ(model.nodes[second + 1]->name, "crowd-root-1");
    EXPECT_EQ(model.nodes[2]->parent, 1);
    EXPECT_EQ(model.nodes[0]->children, (std::vector<uint32_t>{1, static_cast<uint32_t>(second)}));
    EXPECT_EQ(model.nodes[2 + 1]->children.size(), kPerGroup);
    // Every name is looked up in the table, at a few comparisons a lookup: scanning every node for
    // every name tried would make billions of comparisons here, and numbering each repeat from 1
    // again hundreds of thousands (neither goes through the table's count at the same rate).
    const size_t added = model.nodes.size() - 1;
    EXPECT_GE(comparisons, added / 2) << "the names were not looked up in the table";
    EXPECT_LT(comparisons, 8 * added);
}

TEST(GltfNodeScale, AChainOfOneHundredThousandNodesImports) {
    constexpr size_t kDepth = 100000;
    const auto dir = GltfTestDir("chain");
    const std::string path = WriteNodeGraph(dir, "chain", ChainedNodes(kDepth));
    ModelData model;
    model.AddMasterNode();
    GLTF_Loader(path, model, false, 0);
    ASSERT_EQ(model.nodes.size(), kDepth + 1);
    EXPECT_EQ(model.nodes[0]->children, (std::vector<uint32_t>{1}));
    for (const size_t i : {size_t{2}, size_t{5000}, kDepth}) {
        EXPECT_EQ(model.nodes[i]->parent, static_cast<int32_t>(i - 1));
        EXPECT_EQ(model.nodes[i]->name, fmt::format("chain-link-{}", i - 1));
    }
    EXPECT_EQ(model.nodes[1]->name, "chain-link");
    EXPECT_EQ(model.nodes[kDepth]->meshes, (std::vector<uint32_t>{0}));
}
