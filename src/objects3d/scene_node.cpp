/*
 * Creates scene nodes and replaces their local matrices, leaving the cached world matrices as they
 * were.
 */
#include "objects3d/scene_node.h"

#include <utility>

#include "util/log/exit_msg.h"

SceneNode::SceneNode(std::string nodeName, uint32_t nodeIndex, int32_t parentIndex)
    : name(std::move(nodeName)), index(nodeIndex), parent(parentIndex) {}

void SceneNode::SetMatrix(int32_t matrixIndex, const glm::mat4& matrix) {
    // An emptied list takes the matrix whatever the index, even a negative one, and it becomes
    // entry 0.
    if (local_matrices.empty()) {
        local_matrices.push_back(matrix);
        return;
    }
    if (matrixIndex < 0 || static_cast<std::size_t>(matrixIndex) >= local_matrices.size()) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    local_matrices[static_cast<std::size_t>(matrixIndex)] = matrix;
}

const std::string& GetNodeName(const SceneNode& node) noexcept {
    return node.name;
}
