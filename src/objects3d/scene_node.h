// SceneNode: one node of a world's scene graph.
//
//   SceneNode node("lamp", 7, 0);          // name, its own index in the node list, parent
//   node.SetMatrix(0, glm::translate(glm::mat4(1.0f), {0, 2, 0}));
//
// A node refers to everything by index into its world's lists: children and parent (nodes), meshes,
// camera, light and child worlds. It is drawn once per entry of `local_matrices` (instancing).
// A plain record: fields are public; drawing caches its world matrices here.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "objects3d/node_pose.h"

namespace NodeEffects {
class NodeEffect;
}

class SceneNode {
public:
    SceneNode(std::string nodeName, uint32_t nodeIndex, int32_t parentIndex = -1);

    // Writes local matrix `index`; on a node whose local matrices were emptied it appends instead.
    // An index outside a non-empty list is fatal ("Assert failed").
    void SetMatrix(int32_t index, const glm::mat4& matrix);
    int32_t GetLightIndex() const noexcept { return light; }

    bool visible = true;
    bool enabled = true;
    std::vector<glm::mat4> world_matrices;
    int64_t world_matrices_frame = -1;
    // The writing of `world_matrices` they hold (NextMatrixListStamp), 0 before the first.
    uint64_t world_matrices_stamp = 0;
    std::string name;
    uint32_t index = 0;
    std::vector<uint32_t> children;
    std::vector<uint32_t> meshes;
    int32_t camera = -1;
    int32_t light = -1;
    std::vector<float> morph_weights;
    int32_t parent = -1;
    std::vector<glm::mat4> local_matrices{glm::mat4(1.0f)};
    // The importer's translation, rotation and scale of the node: what an animation keeps for the
    // properties it does not move.
    NodePose pose;
    std::vector<std::shared_ptr<NodeEffects::NodeEffect>> effects;
    std::vector<int32_t> child_worlds;
    int32_t instance_owner = -1;
    int32_t instance_slot = -1;
};

// Switches a node on or off as a whole: a switched-off node is neither drawn nor walked for its
// children.
inline void show_node(SceneNode& node, bool shown) noexcept {
    node.visible = shown;
    node.enabled = shown;
}

// The node's name, for messages.
const std::string& GetNodeName(const SceneNode& node) noexcept;
