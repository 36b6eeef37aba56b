// What the scene tests check of matrices: where they put a point (compared with expectNear).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "support/vec_expect.h"

inline glm::vec3 placed(const glm::mat4& matrix, const glm::vec3& point) {
    return glm::vec3(matrix * glm::vec4(point, 1.0f));
}
