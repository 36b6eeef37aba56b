/*
 * Keeps the look and up vectors of the faces in one constant table and turns each row into a view
 * matrix, so both functions share a single face order.
 */
#include "util/camera/cube_faces.h"

#include <glm/gtc/matrix_transform.hpp>

const std::array<CubeFaceDirection, kCubeFaceCount>& CubeFaceDirections() {
    // The Y faces take their up vector along Z, because an up parallel to the look direction would
    // give lookAt a zero cross product.
    static const std::array<CubeFaceDirection, kCubeFaceCount> directions{{
        {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
    }};
    return directions;
}

std::array<glm::mat4, kCubeFaceCount> CubeFaceViews() {
    std::array<glm::mat4, kCubeFaceCount> views{};
    const glm::vec3 origin(0.0f);
    for (int face = 0; face < kCubeFaceCount; ++face) {
        const CubeFaceDirection& direction = CubeFaceDirections()[static_cast<size_t>(face)];
        views[static_cast<size_t>(face)] = glm::lookAt(origin, direction.look, direction.up);
    }
    return views;
}
