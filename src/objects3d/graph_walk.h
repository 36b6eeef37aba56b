// The checked steps of every walk over a scene store: nodes by index with a loop guard, the
// parent chain of a node, and the vertices of a primitive that bounding boxes and culling count.
// Pure functions over the store's records; every failure is a fatal exit naming what was wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "objects3d/frustum.h"
#include "objects3d/model_data.h"

// The node at an index the graph names, reached `depth` links below the walk's start. Fatal when
// the index lies outside the node list, or when the walk is deeper than there are nodes (the
// links loop).
SceneNode& WalkNode(const ModelData& model, uint32_t index, uint32_t depth);

// The node and its ancestors, the node first. Fatal for a parent outside the list or a loop.
std::vector<const SceneNode*> ParentChain(const ModelData& model, uint32_t index);
// The same into `chain`, whose storage is reused.
void ParentChainInto(const ModelData& model, uint32_t index, std::vector<const SceneNode*>& chain);

// Grows the box by every vertex a bounding box counts, each transformed by every matrix: the
// indexed vertices (index stride 1) or all of them (index stride 0, no indices). Positions must
// have three floats per vertex; indices must name existing vertices.
void GrowByPrimitive(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices);

// A node's world matrices as one parent matrix times each of its local matrices (entry k: parent x
// local k, the product CombineInstanceMatrices gives), worked out as the walk reads them instead of
// being written out first: a node of thousands of instances under one parent matrix is read once.
struct ParentTimesLocals {
    const glm::mat4& parent;
    const std::vector<glm::mat4>& locals;
};

// The same box as GrowByPrimitive under the written-out matrices.
void GrowByPrimitive(BoundingBox& box, const Primitive& primitive, const ParentTimesLocals& matrices);

// The same for culling: only the indexed vertices, whatever the index stride.
void GrowByIndexedVertices(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices);

// Writes one node's animation result into the store. When a channel moved its translation,
// rotation or scale, the node's pose with those replaced becomes its first local matrix, or, for a
// node whose instance owner is set, entry `instance_slot` of the owner's (each appended to an empty
// list); weights from a weights channel replace the node's morph weights. What no channel targets
// is left as it is. Fatal for a target or owner outside the node list and for a slot outside the
// owner's matrices.
void ApplyAnimationResult(ModelData& model, const std::string& animationName, int32_t target,
                          const AnimationResult& result);
