#include "objects3d/frustum.h"

#include <glm/geometric.hpp>

namespace {

glm::vec4 Normalised(const glm::vec4& plane) {
    const float length = glm::length(glm::vec3(plane));
    return plane / length;
}

}  // namespace

Frustum Frustum::FromMatrix(const glm::mat4& matrix) {
    // GLM's operator[] gives columns; the planes are sums of the matrix's rows in the sense of
    // the caller's layout, which for the transposed clip transform are these columns.
    const glm::vec4& r1 = matrix[0];
    const glm::vec4& r2 = matrix[1];
    const glm::vec4& r3 = matrix[2];
    const glm::vec4& r4 = matrix[3];
    Frustum frustum;
    frustum.planes = {Normalised(r4 + r1), Normalised(r4 - r1), Normalised(r4 + r2),
                      Normalised(r4 - r2), Normalised(r4 + r3), Normalised(r4 - r3)};
    return frustum;
}

bool Frustum::SphereVisible(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& plane : planes) {
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

void BoundingBox::Grow(const glm::vec3& point) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!(min[axis] <= point[axis])) min[axis] = point[axis];
        if (!(max[axis] >= point[axis])) max[axis] = point[axis];
    }
}

float BoundingBox::Radius() const { return glm::length(max - min) * 0.5f; }
