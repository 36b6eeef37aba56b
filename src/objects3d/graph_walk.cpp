#include "objects3d/graph_walk.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "util/log/exit_msg.h"

namespace {

// The positions of a primitive as vertices; fatal unless there are three floats per vertex.
size_t VertexCount(const Primitive& primitive) {
    if (primitive.position_stride != 3) ExitMsg(__FILE__, __LINE__, "Vertices stride is not 3!? (bbox_internal)");
    return primitive.positions.size() / 3;
}

glm::vec3 VertexAt(const Primitive& primitive, size_t vertex) {
    return {primitive.positions[vertex * 3], primitive.positions[vertex * 3 + 1], primitive.positions[vertex * 3 + 2]};
}

void GrowByVertex(BoundingBox& box, const glm::vec3& vertex, const std::vector<glm::mat4>& matrices) {
    for (const glm::mat4& matrix : matrices) box.Grow(glm::vec3(matrix * glm::vec4(vertex, 1.0f)));
}

// Each indexed vertex is transformed once, however many triangles share it (a cube's corner sits in
// six of its indices): the box is the same, for a fraction of the work, which counts for a
// primitive drawn as tens of thousands of instances every frame. The scratch lists are kept, so a
// frame's walks allocate nothing once they have grown.
void GrowByIndices(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices) {
    const size_t vertexCount = VertexCount(primitive);
    thread_local std::vector<uint8_t> seen;
    thread_local std::vector<uint32_t> used;
    seen.assign(vertexCount, 0);
    used.clear();
    for (const uint32_t index : primitive.indices) {
        if (index >= vertexCount) {
            ExitMsg(__FILE__, __LINE__, "Index {} of '{}' is beyond its {} vertices", index, primitive.name,
                    vertexCount);
        }
        if (seen[index] == 0) {
            seen[index] = 1;
            used.push_back(index);
        }
    }
    for (const uint32_t index : used) GrowByVertex(box, VertexAt(primitive, index), matrices);
}

}  // namespace

SceneNode& WalkNode(const ModelData& model, uint32_t index, uint32_t depth) {
    if (index >= model.nodes.size()) {
        ExitMsg(__FILE__, __LINE__, "Node index {} is outside the {} nodes", index, model.nodes.size());
    }
    if (depth > model.nodes.size()) {
        ExitMsg(__FILE__, __LINE__, "The node graph loops through node {}", model.nodes[index]->name);
    }
    return *model.nodes[index];
}

std::vector<const SceneNode*> ParentChain(const ModelData& model, uint32_t index) {
    std::vector<const SceneNode*> chain;
    ParentChainInto(model, index, chain);
    return chain;
}

void ParentChainInto(const ModelData& model, uint32_t index, std::vector<const SceneNode*>& chain) {
    chain.clear();
    for (int64_t next = index; next >= 0;) {
        const SceneNode& link = WalkNode(model, static_cast<uint32_t>(next), static_cast<uint32_t>(chain.size()));
        chain.push_back(&link);
        next = link.parent;
    }
}

void GrowByPrimitive(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices) {
    if (primitive.index_stride == 1) {
        GrowByIndices(box, primitive, matrices);
    } else if (primitive.index_stride == 0) {
        const size_t vertexCount = VertexCount(primitive);
        if (!primitive.indices.empty()) {
            ExitMsg(__FILE__, __LINE__, "Index stride of '{}' is 0 but primitive has {} indices?", primitive.name,
                    primitive.indices.size());
        }
        for (size_t vertex = 0; vertex < vertexCount; ++vertex) GrowByVertex(box, VertexAt(primitive, vertex), matrices);
    } else {
        ExitMsg(__FILE__, __LINE__, "Unexpected index stride {}!", primitive.index_stride);
    }
}

void GrowByIndexedVertices(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices) {
    GrowByIndices(box, primitive, matrices);
}

void ApplyAnimationResult(ModelData& model, const std::string& animationName, int32_t target, AnimationResult&& result) {
    const size_t nodeCount = model.nodes.size();
    if (target < 0 || static_cast<size_t>(target) >= nodeCount) {
        ExitMsg(__FILE__, __LINE__, "Animation '{}' targets node {} outside the {} nodes", animationName, target,
                nodeCount);
    }
    SceneNode& node = *model.nodes[static_cast<size_t>(target)];
    if (node.instance_owner < 0) {
        node.SetMatrix(0, result.matrix);
    } else {
        if (static_cast<size_t>(node.instance_owner) >= nodeCount) {
            ExitMsg(__FILE__, __LINE__, "Node {} gives its animation to node {} outside the {} nodes", node.name,
                    node.instance_owner, nodeCount);
        }
        SceneNode& owner = *model.nodes[static_cast<size_t>(node.instance_owner)];
        const bool slotFits =
            node.instance_slot >= 0 && static_cast<size_t>(node.instance_slot) < owner.local_matrices.size();
        if (!owner.local_matrices.empty() && !slotFits) {
            ExitMsg(__FILE__, __LINE__, "Node {} animates instance {} of node {}, which has {}", node.name,
                    node.instance_slot, owner.name, owner.local_matrices.size());
        }
        owner.SetMatrix(node.instance_slot, result.matrix);
    }
    node.morph_weights = std::move(result.weights);
}
