#include "util/camera/shake.h"

#include <array>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/random/random.h"

namespace {

// The byte-wise composition keeps the numbers of every coordinate in the same order whatever the
// compiler does with argument evaluation.
glm::vec3 RandomPointInCube(float radius) {
    std::array<uint32_t, 3> bits{};
    for (int byte = 0; byte < 4; ++byte) {
        for (uint32_t& coordinate : bits) {
            coordinate = (coordinate << 8) | static_cast<uint32_t>(platform::rand() % 255);
        }
    }
    const float scale = 2.0f * radius / static_cast<float>(std::numeric_limits<uint32_t>::max());
    return {static_cast<float>(bits[0]) * scale - radius, static_cast<float>(bits[1]) * scale - radius,
            static_cast<float>(bits[2]) * scale - radius};
}

}  // namespace

glm::vec3 RandomPointInBall(float radius) {
    glm::vec3 point = RandomPointInCube(radius);
    while (glm::length(point) > radius) {
        point = RandomPointInCube(radius);
    }
    return point;
}

glm::vec3 CameraShakeOffset(int32_t musicPosition, float radius) {
    platform::srand(static_cast<uint32_t>(musicPosition));
    return radius > 0.0f ? RandomPointInBall(radius) : glm::vec3(0.0f);
}
