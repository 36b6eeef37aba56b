// How instanced transforms combine down the scene graph: pure matrix-list arithmetic shared by the
// world-matrix lookups, bounding boxes and culling.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

// Applies a node's local matrices to the incoming world matrices (both lists non-empty):
// - one local matrix: every incoming matrix times it;
// - n local matrices and one incoming: n copies of the incoming matrix, each times its own local;
// - n local and m incoming, both above 1: every incoming matrix times every local, incoming-major
//   (entry i x n + l), as drawing combines them, also when the counts are equal: boxes, culling
//   and node-placed lights then see every instance that is drawn.
// Returns the new list.
std::vector<glm::mat4> CombineInstanceMatrices(const std::vector<glm::mat4>& incoming,
                                               const std::vector<glm::mat4>& local);
// The same into `out` (not one of the inputs), whose storage is reused.
void CombineInstanceMatricesInto(const std::vector<glm::mat4>& incoming, const std::vector<glm::mat4>& local,
                                 std::vector<glm::mat4>& out);

// The world matrices drawing gives a node: its local matrices under no parent matrices; else every
// parent matrix times the single local, the single parent times every local, or every pair
// parent-major (entry p x local count + l). Written into `out`, whose storage is reused.
void DrawWorldMatrices(const std::vector<glm::mat4>& parent, const std::vector<glm::mat4>& local,
                       std::vector<glm::mat4>& out);

// A number for one writing of a matrix list, never 0 and never handed out before in this process:
// a draw that meets the same number again knows the list is unchanged without reading it.
uint64_t NextMatrixListStamp() noexcept;
