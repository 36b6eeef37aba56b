// Four-lane float arithmetic for the loops that run once per instance (world matrices, bounding
// boxes). Each lane does exactly the operations of GLM's matrix products, in GLM's order, so the
// results equal GLM's bit for bit while the compiler keeps a column in one vector register.
#pragma once

#include <cstring>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

using Lanes = float __attribute__((vector_size(16)));

inline Lanes ToLanes(const glm::vec4& v) {
    Lanes lanes;
    std::memcpy(&lanes, &v, sizeof(lanes));
    return lanes;
}

inline glm::vec4 FromLanes(const Lanes& lanes) {
    glm::vec4 v;
    std::memcpy(&v, &lanes, sizeof(v));
    return v;
}

// The columns of a matrix, loaded once for many products.
struct LaneMatrix {
    explicit LaneMatrix(const glm::mat4& m) : c0(ToLanes(m[0])), c1(ToLanes(m[1])), c2(ToLanes(m[2])), c3(ToLanes(m[3])) {}

    // matrix x (x, y, z, w) as GLM's matrix x vector: (c0 x + c1 y) + (c2 z + c3 w).
    Lanes Apply(float x, float y, float z, float w) const { return (c0 * x + c1 * y) + (c2 * z + c3 * w); }

    // matrix x other as GLM's matrix x matrix: each column ((c0 b0 + c1 b1) + c2 b2) + c3 b3.
    glm::mat4 Times(const glm::mat4& other) const {
        glm::mat4 result;
        for (int column = 0; column < 4; ++column) {
            const glm::vec4& b = other[column];
            result[column] = FromLanes(c0 * b[0] + c1 * b[1] + c2 * b[2] + c3 * b[3]);
        }
        return result;
    }

    Lanes c0, c1, c2, c3;
};
