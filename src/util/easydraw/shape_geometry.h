// Vertex arrays of the stock shapes: the box (24 vertices, four per face, for GL_QUADS) and the
// sphere (a subdivided icosahedron, for GL_TRIANGLES), with normals, texture coordinates and
// tangents.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

struct ShapeArrays {
    std::vector<float> positions;   // 3 floats per vertex
    std::vector<float> texcoords;   // 2 floats per vertex
    std::vector<float> normals;     // 3 floats per vertex
    std::vector<float> tangents;    // 3 floats per vertex

    // Empties every array, keeping its capacity.
    void clear() noexcept;
};

// Rebuilds the arrays as a box of that size centred on the origin: faces bottom, front, back,
// right, left, top.
void BuildBox(ShapeArrays& arrays, float width, float height, float depth);

// Rebuilds the arrays as a sphere of that radius: the 20 icosahedron faces, each subdivided
// `depth` times (20 x 4^depth triangles).
void BuildSphere(ShapeArrays& arrays, float radius, int depth);

// Appends the triangles of one subdivided icosahedron face (corners are unit vectors). The texture
// repeats five times around and five times from pole to pole.
void subdivide_triangle(ShapeArrays& arrays, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int depth,
                        float radius);

// The sphere's texture coordinate u of a unit vector before the seam rule: atan2(x, z) / 2 pi + 0.5.
float SphereU(const glm::vec3& point);
// The seam rule: u of a corner against u of the triangle's first corner, both around 0.75.
float SeamAdjustedU(float u, float firstU);
