// The scene store as data: node and material defaults, the adders, the master node, the default
// material, node links and the process-wide primitive identifiers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects3d/model_data.h"
#include "support/fatal_exit.h"
#include "util/camera/camera.h"
#include "util/light/light.h"

namespace {

// Builds small stores by hand, with no GL context, and reads their public fields back, so a
// changed default or link rule shows up as a failed comparison. Nodes refer to each other by their
// position in the store's list, with -1 for none; adding a node and linking it are separate steps,
// and tests add every node before a link names it. Calls that end the process run inside
// EXPECT_EXIT, in a child process, so the store in the test itself stays as it was.
const glm::mat4 kIdentity(1.0f);

TEST(SceneNodeTest, ANewNodeHasItsDefaults) {
    const SceneNode node("lamp", 4);
    EXPECT_EQ(node.name, "lamp");
    EXPECT_EQ(node.index, 4u);
    EXPECT_TRUE(node.visible);
    EXPECT_TRUE(node.enabled);
    // The list starts with one identity entry, not empty, so a first SetMatrix(0, ...) on a new
    // node overwrites that entry.
    EXPECT_EQ(node.local_matrices, std::vector<glm::mat4>{kIdentity});
    EXPECT_TRUE(node.world_matrices.empty());
    EXPECT_EQ(node.world_matrices_frame, -1);
    EXPECT_TRUE(node.children.empty());
    EXPECT_TRUE(node.meshes.empty());
    EXPECT_TRUE(node.morph_weights.empty());
    EXPECT_TRUE(node.effects.empty());
    EXPECT_TRUE(node.child_worlds.empty());
    for (const int32_t none : {node.camera, node.light, node.parent, node.instance_owner, node.instance_slot}) {
        EXPECT_EQ(none, -1);
    }
    EXPECT_EQ(SceneNode("child", 5, 2).parent, 2);
}

TEST(SceneNodeTest, SetMatrixWritesItsEntryOrAppendsToAnEmptyList) {
    SceneNode node("n", 0);
    const glm::mat4 moved = glm::translate(kIdentity, glm::vec3(1, 2, 3));
    // Together with the default entry this makes two, so index 1 is in range and is overwritten;
    // entry 0 must stay identity.
    node.local_matrices.push_back(kIdentity);
    node.SetMatrix(1, moved);
    EXPECT_EQ(node.local_matrices, (std::vector<glm::mat4>{kIdentity, moved}));

    node.local_matrices.clear();
    // On an empty list the index does not count: 5 gives a list of one matrix, not six entries
    // with a gap.
    node.SetMatrix(5, moved);
    EXPECT_EQ(node.local_matrices, std::vector<glm::mat4>{moved});
    EXPECT_EQ(node.GetLightIndex(), -1);
    // Comparing addresses shows that the name comes back by reference, not as a copy.
    EXPECT_EQ(&GetNodeName(node), &node.name);
}

TEST(SceneNodeDeathTest, SetMatrixOutsideTheListIsFatal) {
    SceneNode node("n", 0);
    // With one entry, 1 is the first index past the end; -1 below covers the other side.
    // EXPECT_EXIT matches its pattern against stderr only, so the message has to arrive there.
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { node.SetMatrix(1, kIdentity); }), testing::ExitedWithCode(1),
                "Assert failed");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { node.SetMatrix(-1, kIdentity); }), testing::ExitedWithCode(1),
                "Assert failed");
}

// The preset is held as a plain number so that the table can also hold values that name no preset.
struct PresetCase {
    int32_t value;
    const char* name;
    glm::vec4 color;
};

TEST(MaterialTest, DefaultsAndPresets) {
    const Material plain;
    EXPECT_EQ(plain.name, "Uninitialized");
    EXPECT_EQ(plain.base_color, glm::vec4(1.0f));
    EXPECT_EQ(plain.emissive, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(plain.roughness, 0.9f);
    EXPECT_FLOAT_EQ(plain.metallic, 0.1f);
    EXPECT_FLOAT_EQ(plain.normal_scale, 1.0f);
    EXPECT_EQ(plain.alpha_mode, AlphaMode::Opaque);
    // The number itself is pinned: a zero-filled alpha mode would not mean Opaque.
    EXPECT_EQ(static_cast<int32_t>(plain.alpha_mode), 2);
    EXPECT_FLOAT_EQ(plain.alpha_cutoff, 0.95f);
    EXPECT_FALSE(plain.unlit);
    EXPECT_FALSE(plain.double_sided);
    EXPECT_EQ(plain.blend_src, 770u);
    EXPECT_EQ(plain.blend_dst, 771u);
    EXPECT_FALSE(plain.base_color_texture || plain.metallic_roughness_texture || plain.roughness_texture);
    EXPECT_TRUE(plain.instance_base_colors.empty());

    const PresetCase cases[] = {
        {0, "DefaultRed", {0.67f, 0.12f, 0.12f, 1}}, {1, "DefaultGreen", {0, 0.75f, 0.18f, 1}},
        {2, "DefaultBlue", {0, 0.45f, 0.63f, 1}},    {3, "DefaultYellow", {0.94f, 0.75f, 0.18f, 1}},
        {4, "DefaultBlack", {0, 0, 0, 1}},           {5, "DefaultWhite", {1, 1, 1, 1}},
        {7, "Uninitialized", {1, 1, 1, 1}},          {-1, "Uninitialized", {1, 1, 1, 1}},
    };
    // The rows for 7 and -1 expect the name and colour of a plain Material, so an unknown preset
    // falls back to the defaults instead of failing. Roughness is the same in every row.
    for (const PresetCase& c : cases) {
        const Material material(static_cast<MaterialPreset>(c.value));
        EXPECT_EQ(material.name, c.name) << c.value;
        EXPECT_EQ(material.base_color, c.color) << c.value;
        EXPECT_FLOAT_EQ(material.roughness, 0.9f) << c.value;
    }
}

TEST(ModelDataTest, AddersAppendAndReturnTheNewEntry) {
    ModelData store;
    EXPECT_EQ(store.default_material, -1);
    // The adders return a reference to the list's own slot, which the address checks prove. Each
    // list gets one entry here; code that adds more should copy the pointer first, since a growing
    // vector moves its slots.
    auto& camera = store.AddCamera();
    EXPECT_EQ(&camera, &store.cameras.back());
    EXPECT_EQ(camera->eye, glm::vec3(1, 10, -15));
    auto& light = store.AddLight();
    EXPECT_EQ(&light, &store.lights.back());
    EXPECT_TRUE(light->enabled);
    auto& mesh = store.AddMesh();
    EXPECT_EQ(&mesh, &store.meshes.back());
    EXPECT_TRUE(mesh->name.empty());
    EXPECT_TRUE(mesh->visible);
    auto& animation = store.AddAnimation();
    EXPECT_EQ(&animation, &store.animations.back());
    EXPECT_TRUE(animation->enabled);
    EXPECT_TRUE(animation->channels.empty());
    EXPECT_TRUE(animation->name.empty());

    auto& channel = animation->AddChannel();
    EXPECT_EQ(&channel, &animation->channels.back());
    EXPECT_EQ(channel->node, -1);
    EXPECT_EQ(channel->stride, 0u);
    EXPECT_EQ(channel->path, AnimationPath::Translation);
    EXPECT_TRUE(channel->times.empty() && channel->values.empty());

    auto& primitive = store.AddPrimitive();
    EXPECT_EQ(&primitive, &store.primitives.back());
    EXPECT_EQ(primitive->draw_mode, 4u);
    EXPECT_TRUE(primitive->attributes_dirty && primitive->indices_dirty);
    // The largest 64-bit value, which a frame counter starting near zero will not reach, so a new
    // primitive cannot be mistaken for one already handled in frame 0.
    EXPECT_EQ(primitive->instance_frame, ~uint64_t{0});
}

TEST(ModelDataTest, NodesTakeTheirPositionAsIndexAndNoParent) {
    ModelData store;
    store.AddMasterNode();
    EXPECT_EQ(store.nodes[0]->name, "Master node");
    EXPECT_EQ(store.nodes[0]->parent, -1);
    EXPECT_EQ(store.nodes[0]->local_matrices, std::vector<glm::mat4>{kIdentity});
    // AddNode does not hang the node under the master node: its parent stays -1 and the master's
    // children stay empty until LinkChild is called.
    const auto& child = store.AddNode("child");
    EXPECT_EQ(child->index, 1u);
    EXPECT_EQ(child->parent, -1);
    EXPECT_TRUE(store.nodes[0]->children.empty());
    EXPECT_EQ(store.AddNode("root")->index, 2u);
    EXPECT_EQ(store.nodes[2]->parent, -1);
}

TEST(ModelDataTest, TheMasterNodeNeedsAnEmptyStore) {
    ModelData store;
    store.AddNode("file node");
    // This failure is an exception, not a process exit, so it is checked in the same process; the
    // size check after it shows that nothing was added.
    EXPECT_THAT([&] { store.AddMasterNode(); },
                testing::ThrowsMessage<std::runtime_error>("Tried to add master node to non-empty nodes list"));
    EXPECT_EQ(store.nodes.size(), 1u);
}

TEST(ModelDataTest, TheDefaultMaterialIsMadeOnceAfterTheOthers) {
    ModelData store;
    for (int i = 0; i < 3; ++i) {
        store.materials.push_back(std::make_shared<Material>());
    }
    // Three materials occupy 0 to 2, so the default one lands at 3. The second call must find it
    // again: same index, same object, still four materials.
    const auto [index, material] = store.GetDefaultMaterial();
    EXPECT_EQ(index, 3);
    EXPECT_EQ(store.materials.size(), 4u);
    EXPECT_EQ(material->name, "DefaultWhite");
    const auto [again, same] = store.GetDefaultMaterial();
    EXPECT_EQ(again, 3);
    EXPECT_EQ(same, material);
    EXPECT_EQ(store.materials.size(), 4u);
}

TEST(ModelDataTest, PrimitiveIdentifiersCountAcrossStores) {
    // Peeking does not use up the identifier, as the first primitive still gets it. Other tests in
    // the process take identifiers too, so the expectations are relative to this value.
    const uint64_t next = PeekNextPrimitiveId();
    ModelData first;
    ModelData second;
    const uint64_t a = first.AddPrimitive()->id;
    const uint64_t b = second.AddPrimitive()->id;
    EXPECT_EQ(a, next);
    EXPECT_EQ(b, next + 1);
    // The constructor itself takes the identifier, so even a temporary outside any store uses one
    // up.
    EXPECT_EQ(Primitive().id, next + 2);
}

TEST(ModelDataTest, LinkChildAppendsAndSetsTheParent) {
    ModelData store;
    store.AddMasterNode();
    store.AddNode("a");
    store.AddNode("b");
    // The parent comes first, then the child; both sides of the link are written, the parent's
    // list and the child's parent field.
    store.LinkChild(0, 1);
    store.LinkChild(1, 2);
    EXPECT_EQ(store.nodes[0]->children, std::vector<uint32_t>{1});
    EXPECT_EQ(store.nodes[1]->children, std::vector<uint32_t>{2});
    EXPECT_EQ(store.nodes[2]->parent, 1);
}

// A chain 0 -> 1 -> ... -> n - 1 linked in the given order of its links (link k joins k + 1 under k).
std::unique_ptr<ModelData> LinkedChain(uint32_t n, const std::vector<uint32_t>& order) {
    auto store = std::make_unique<ModelData>();
    // All nodes exist before the first link, so the links may come in any order, and node i is
    // named "n" plus its own index.
    for (uint32_t i = 0; i < n; ++i) store->AddNode("n" + std::to_string(i));
    for (const uint32_t link : order) store->LinkChild(link, link + 1);
    return store;
}

TEST(ModelDataTest, LongChainsAndWideFansLinkInAnyOrder) {
    // Each cycle test ends with the shorter of its two walks (up from the parent, down the child's
    // subtree); a walk over every ancestor per link would take billions of steps here.
    constexpr uint32_t kNodes = 100000;
    std::vector<uint32_t> forward(kNodes - 1);
    for (uint32_t k = 0; k + 1 < kNodes; ++k) forward[k] = k;
    std::vector<uint32_t> backward(forward.rbegin(), forward.rend());
    std::vector<uint32_t> interleaved;  // from both ends towards the middle
    // Links run from 0 to 99998, an odd number of them, so both ends meet at 49999, which the
    // inner test adds only once. The counters are unsigned: with kNodes at 2, high would wrap
    // below zero and the loop would run on.
    for (uint32_t low = 0, high = kNodes - 2; low <= high; ++low, --high) {
        interleaved.push_back(low);
        if (high != low) interleaved.push_back(high);
    }
    // Forward hangs a lone node under a long chain, so the walk down is short; backward hangs a
    // long chain under a lone node, so the walk up is short. Interleaved grows two chains, and
    // only its last link, 49999, joins two long halves.
    for (const auto* order : {&forward, &backward, &interleaved}) {
        const std::unique_ptr<ModelData> store = LinkedChain(kNodes, *order);
        EXPECT_EQ(store->nodes[kNodes - 1]->parent, static_cast<int32_t>(kNodes - 2));
        EXPECT_EQ(store->nodes[0]->children, std::vector<uint32_t>{1});
        EXPECT_EQ(store->nodes[kNodes / 2]->children, std::vector<uint32_t>{kNodes / 2 + 1});
    }
    ModelData fan;
    fan.AddMasterNode();
    for (uint32_t i = 1; i < kNodes; ++i) fan.LinkChild(0, fan.AddNode("leaf")->index);
    EXPECT_EQ(fan.nodes[0]->children.size(), kNodes - 1);
    EXPECT_EQ(fan.nodes[kNodes - 1]->parent, 0);
}

TEST(ModelDataChainDeathTest, ACycleThroughALongChainIsRefusedFromEitherEnd) {
    // 9999 links join nodes n0 to n9999, so the loose node added afterwards has index 10000.
    std::vector<uint32_t> order(9999);
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    const std::unique_ptr<ModelData> store = LinkedChain(10000, order);
    store->AddNode("loose");
    // The root under the last node (found walking up), and the root under a loose node that the
    // last node is then linked under (found walking down).
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { store->LinkChild(9999, 0); }), testing::ExitedWithCode(1),
                "node n0 under node n9999: that would make a cycle");
    // Runs in the test's own process, so this link stays. It is allowed because n0 still has no
    // parent: the refused link above happened only in the child process.
    store->LinkChild(10000, 0);
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { store->LinkChild(9999, 10000); }), testing::ExitedWithCode(1),
                "node loose under node n9999: that would make a cycle");
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending.
class ModelDataDeathTest : public testing::Test {
protected:
    // 0 -> 1 -> 2, and 3 unlinked.
    void SetUp() override {
        store.AddMasterNode();
        store.AddNode("a");
        store.AddNode("b");
        store.AddNode("loose");
        store.LinkChild(0, 1);
        store.LinkChild(1, 2);
    }
    ModelData store;
};

TEST_F(ModelDataDeathTest, LinksThatBreakTheTreeAreRefused) {
    // Each refusal dies in its own child process, so every call below starts from the same
    // unchanged tree.
    const auto refuses = [this](uint32_t parent, uint32_t child, const char* message) {
        EXPECT_EXIT(DieWithStdoutOnStderr([&] { store.LinkChild(parent, child); }), testing::ExitedWithCode(1), message)
            << parent << " " << child;
    };
    refuses(2, 0, "node Master node under node b: that would make a cycle");
    refuses(3, 3, "that would make a cycle");
    // Node 3 is not below node 2, so no cycle is possible and the existing parent is the reason
    // reported.
    refuses(3, 2, "it is a child of node a already");
    // Node 1 has a parent already, yet the message is about the range: the index check comes
    // before the parent check.
    refuses(9, 1, "there are 4 nodes");
}

}  // namespace
