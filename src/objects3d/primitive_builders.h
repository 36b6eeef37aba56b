// The geometry behind the primitive builders, for callers that build into their own arrays.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

class Primitive;

// Appends the 36 vertices of a box (faces +Z, -Z, +Y, -Y, +X, -X, two counter-clockwise triangles
// each, face normals) of that centre and size: three floats per position and normal, two per
// texture coordinate. Texture coordinates run from 0 to the repeat: x and y on the Z faces, x and z
// on the Y faces, z and y on the X faces.
void GenerateBoxGeometry(const glm::vec3& centre, const glm::vec3& size, const glm::vec3& textureRepeat,
                         std::vector<float>& positions, std::vector<float>& normals, std::vector<float>& texcoords);

// Appends the triangles of one icosahedron face (unit vectors a, b, c) subdivided `depth` times,
// projected onto the sphere of that radius and centre; with `inward` the normals point inside.
void SubdivideIcosahedronFace(Primitive& primitive, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                              int32_t depth, float radius, const glm::vec3& centre, bool inward);
