// A node's own translation, rotation and scale, which animation channels replace one property at a
// time.
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

struct NodePose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    glm::vec3 scale{1.0f};
};
