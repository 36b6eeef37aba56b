// The six views of a cube map seen from its centre, in GL face order (+X, -X, +Y, -Y, +Z, -Z), with
// the up vectors GL's face orientation needs: each is glm::lookAt from the origin toward the face.
// Rendering through CubeFaceProjection x CubeFaceViews()[i] fills face i; a point on the axis of
// face i lands at the centre of that face.
#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline constexpr int kCubeFaceCount = 6;

struct CubeFaceDirection {
    glm::vec3 look;
    glm::vec3 up;
};

const std::array<CubeFaceDirection, kCubeFaceCount>& CubeFaceDirections();
std::array<glm::mat4, kCubeFaceCount> CubeFaceViews();
