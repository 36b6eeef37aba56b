/*
 * Writes boxes and spheres as unindexed vertices. A box comes from a table of six faces, a sphere
 * from an icosahedron whose faces subdivide_triangle splits recursively. Both builders clear the
 * arrays first and then append to all four in step, so that entry n of each belongs to vertex n.
 * The sphere is worked out on unit vectors, and the radius is applied only when positions are
 * written.
 */
#include "util/easydraw/shape_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

constexpr float kPi = 3.14159265358979f;

void push(std::vector<float>& array, const glm::vec3& value) {
    array.insert(array.end(), {value.x, value.y, value.z});
}

struct BoxFace {
    glm::vec3 normal;
    glm::vec3 tangent;
    std::array<glm::vec3, 4> corners;  // signs of the half-sizes
    std::array<float, 8> texcoords;
};

// Corners run counter-clockwise seen from outside, and the tangent points the way the first
// texture coordinate grows. Corner n takes texcoords 2n and 2n + 1.
const std::array<BoxFace, 6> kBoxFaces{{
    {{0, -1, 0}, {-1, 0, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}, {1, 1, 0, 1, 0, 0, 1, 0}},
    {{0, 0, 1}, {1, 0, 0}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}}, {0, 0, 1, 0, 1, 1, 0, 1}},
    {{0, 0, -1}, {-1, 0, 0}, {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}}, {1, 0, 1, 1, 0, 1, 0, 0}},
    {{1, 0, 0}, {0, 0, -1}, {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}}, {1, 0, 1, 1, 0, 1, 0, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}, {0, 0, 1, 0, 1, 1, 0, 1}},
    {{0, 1, 0}, {1, 0, 0}, {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}}, {0, 1, 0, 0, 1, 0, 1, 1}},
}};

// The squares of the two add up to 1, so the vertices below lie on the unit sphere.
constexpr float kIcoX = 0.525731087f;
constexpr float kIcoZ = 0.850650787f;

const std::array<glm::vec3, 12> kIcosahedronVertices{{
    {-kIcoX, 0, kIcoZ}, {kIcoX, 0, kIcoZ}, {-kIcoX, 0, -kIcoZ}, {kIcoX, 0, -kIcoZ},
    {0, kIcoZ, kIcoX}, {0, kIcoZ, -kIcoX}, {0, -kIcoZ, kIcoX}, {0, -kIcoZ, -kIcoX},
    {kIcoZ, kIcoX, 0}, {-kIcoZ, kIcoX, 0}, {kIcoZ, -kIcoX, 0}, {-kIcoZ, -kIcoX, 0},
}};

// These run clockwise seen from outside; subdivide_triangle emits corners in reverse, which turns
// them counter-clockwise.
const std::array<std::array<int, 3>, 20> kIcosahedronFaces{{
    {0, 4, 1}, {0, 9, 4}, {9, 5, 4}, {4, 5, 8}, {4, 8, 1}, {8, 10, 1}, {8, 3, 10}, {5, 3, 8}, {5, 2, 3}, {2, 7, 3},
    {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},
    {7, 2, 11},
}};

}  // namespace

void ShapeArrays::clear() noexcept {
    positions.clear();
    texcoords.clear();
    normals.clear();
    tangents.clear();
}

void BuildBox(ShapeArrays& arrays, float width, float height, float depth) {
    arrays.clear();
    const glm::vec3 half(width / 2, height / 2, depth / 2);
    for (const BoxFace& face : kBoxFaces) {
        for (std::size_t corner = 0; corner < face.corners.size(); ++corner) {
            // The signs scale the half-size: a width of 2 puts corners at x = -1 and 1. Corners
            // are repeated per face, 24 in all, since each face has its own normal.
            push(arrays.positions, face.corners[corner] * half);
            arrays.texcoords.push_back(face.texcoords[corner * 2]);
            arrays.texcoords.push_back(face.texcoords[corner * 2 + 1]);
            push(arrays.normals, face.normal);
            push(arrays.tangents, face.tangent);
        }
    }
}

// Depth 0 gives the bare 20 faces and each further level four times as many, so depth 3 writes
// 3840 vertices.
void BuildSphere(ShapeArrays& arrays, float radius, int depth) {
    arrays.clear();
    for (const auto& face : kIcosahedronFaces) {
        subdivide_triangle(arrays, kIcosahedronVertices[static_cast<std::size_t>(face[0])],
                           kIcosahedronVertices[static_cast<std::size_t>(face[1])],
                           kIcosahedronVertices[static_cast<std::size_t>(face[2])], depth, radius);
    }
}

// Maps the angle around the y axis to 0..1: (0, 0, 1) gives 0.5 and (1, 0, 0) gives 0.75.
float SphereU(const glm::vec3& point) { return std::atan2(point.x, point.z) / (2 * kPi) + 0.5f; }

// Keeps a triangle together where u wraps from 1 to 0. With firstU 0.98 a u of 0.02 becomes 1.02,
// and with firstU 0.02 a u of 0.98 becomes -0.02, so the result may leave 0..1.
float SeamAdjustedU(float u, float firstU) {
    if (u < 0.75f && firstU > 0.75f) {
        return u + 1.0f;
    }
    if (u > 0.75f && firstU < 0.75f) {
        return u - 1.0f;
    }
    return u;
}

void subdivide_triangle(ShapeArrays& arrays, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int depth,
                        float radius) {
    if (depth > 0) {
        // Normalising lifts the midpoint of an edge back onto the unit sphere; without it the
        // splits would stay in the flat face.
        const glm::vec3 ab = glm::normalize(a * 0.5f + b * 0.5f);
        const glm::vec3 ca = glm::normalize(c * 0.5f + a * 0.5f);
        const glm::vec3 cb = glm::normalize(c * 0.5f + b * 0.5f);
        // Three corner triangles and the middle one, all listed in the same winding as the parent.
        subdivide_triangle(arrays, a, ab, ca, depth - 1, radius);
        subdivide_triangle(arrays, b, cb, ab, depth - 1, radius);
        subdivide_triangle(arrays, c, ca, cb, depth - 1, radius);
        subdivide_triangle(arrays, ab, cb, ca, depth - 1, radius);
        return;
    }
    // Equals the cross product of the z axis with a, as a crossed with itself vanishes. All three
    // corners share it, and its length is not normalised.
    const glm::vec3 tangent = glm::cross(glm::vec3(0, 0, 1) - a, a);
    for (int i = 0; i < 3; ++i) {
        push(arrays.tangents, tangent);
    }
    const float firstU = SphereU(a);
    // Clamped: a pole made by normalising a midpoint may come out a hair above 1.
    const auto v = [](const glm::vec3& p) { return std::asin(std::clamp(p.y, -1.0f, 1.0f)) * 5 / kPi + 2.5f; };
    const std::array<std::pair<glm::vec3, float>, 3> corners{{
        {c, SeamAdjustedU(SphereU(c), firstU)},
        {b, SeamAdjustedU(SphereU(b), firstU)},
        {a, firstU},
    }};
    // On a unit sphere the point is its own normal, so it is stored unscaled there.
    for (const auto& [point, u] : corners) {
        push(arrays.normals, point);
        arrays.texcoords.push_back(u * 5);
        arrays.texcoords.push_back(v(point));
        push(arrays.positions, point * radius);
    }
}
