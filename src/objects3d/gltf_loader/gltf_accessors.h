// Copies glTF accessor data into plain lists, with every offset, stride and count checked against
// the buffers (a violation throws a GltfRefusal naming the accessor).
#pragma once

#include <cstdint>
#include <vector>

#include "objects3d/gltf_loader/gltf_unfold_budget.h"
#include "objects3d/gltf_loader/tinygltf_config.h"

// Appends the accessor's values as floats (float or double components only) and reports the
// components per element. The values' bytes are charged to the budget first.
void gltf_accessor_to_floats(const tinygltf::Model& gltf, int32_t accessor, std::vector<float>& out,
                             uint32_t& components, GltfUnfoldBudget& budget);
// Appends the accessor's values as unsigned integers (integer components only, read unsigned).
void gltf_accessor_to_ints(const tinygltf::Model& gltf, int32_t accessor, std::vector<uint32_t>& out,
                           uint32_t& components, GltfUnfoldBudget& budget);

// The largest of the indices (0 for none). Eight running maxima keep the loop free of one long
// compare chain, so a mesh of millions of indices is scanned at memory speed.
uint32_t gltf_highest_index(const std::vector<uint32_t>& indices);
