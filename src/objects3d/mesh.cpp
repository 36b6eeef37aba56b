/*
 * Adds primitives to a mesh, keeping its index list and pointer list in step and free of
 * duplicates.
 */
#include "objects3d/mesh.h"

#include <algorithm>

#include "util/log/exit_msg.h"

void Mesh::AddPrimitive(uint32_t index, const std::shared_ptr<Primitive>& primitive) {
    if (std::find(primitive_indices.begin(), primitive_indices.end(), index) != primitive_indices.end()) {
        ExitMsg(__FILE__, __LINE__, "Tried to add already existing primitive index {} to Mesh {}", index, name);
    }
    // Compares pointers, not contents, which catches one object offered again under a different
    // index.
    if (std::find(primitives.begin(), primitives.end(), primitive) != primitives.end()) {
        ExitMsg(__FILE__, __LINE__, "Tried to add already existing primitive to Mesh {}", name);
    }
    primitive_indices.push_back(index);
    primitives.push_back(primitive);
}
