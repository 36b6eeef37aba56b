// Frustum planes and axis-aligned boxes: the pure geometry of bounding boxes and frustum culling.
//
//   const Frustum frustum = Frustum::FromMatrix(glm::transpose(projection * view));
//   BoundingBox box;                       // empty: min +999999, max -999999 on every axis
//   box.Grow(world * glm::vec4(p, 1.0f));
//   mesh.visible = frustum.SphereVisible(box.Centre(), box.Radius());
#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Six planes (a, b, c, d), normalised so that (a, b, c) has length 1, in the order left, right,
// bottom, top, near, far; a point p lies inside a plane when a px + b py + c pz + d >= 0.
struct Frustum {
    // With r1 .. r4 the rows of `matrix` as GLM indexes it (matrix[0] .. matrix[3]): r4 + r1,
    // r4 - r1, r4 + r2, r4 - r2, r4 + r3, r4 - r3. The renderer passes the transposed
    // projection x view, whose GLM columns are the rows of the clip transform.
    static Frustum FromMatrix(const glm::mat4& matrix);

    // Whether a sphere reaches inside every plane (signed distance of the centre >= -radius).
    bool SphereVisible(const glm::vec3& centre, float radius) const;

    std::array<glm::vec4, 6> planes{};
};

// An axis-aligned box that starts empty and grows to include points.
struct BoundingBox {
    static constexpr float kEmptyMin = 999999.0f;
    static constexpr float kEmptyMax = -999999.0f;

    // A coordinate replaces the minimum when it is smaller or either is NaN; likewise the maximum.
    void Grow(const glm::vec3& point);
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    float Radius() const;  // half the diagonal

    glm::vec3 min{kEmptyMin};
    glm::vec3 max{kEmptyMax};
};
