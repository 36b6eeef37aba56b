#include "util/camera/shake.h"

#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/random/random.h"

namespace {

// The byte-wise composition keeps the numbers of every coordinate in the same order whatever the
// compiler does with argument evaluation.
glm::vec3 RandomPointInUnitCube() {
    std::array<uint32_t, 3> bits{};
    for (int byte = 0; byte < 4; ++byte) {
        for (uint32_t& coordinate : bits) {
            coordinate = (coordinate << 8) | static_cast<uint32_t>(platform::rand() % 255);
        }
    }
    constexpr float kScale = 2.0f / static_cast<float>(std::numeric_limits<uint32_t>::max());
    return {static_cast<float>(bits[0]) * kScale - 1.0f, static_cast<float>(bits[1]) * kScale - 1.0f,
            static_cast<float>(bits[2]) * kScale - 1.0f};
}

}  // namespace

glm::vec3 RandomPointInUnitBall() {
    // The ball holds about half of the cube, so a point is found within a few tries. The test is
    // made on the unit point: a huge radius would overflow the length of the scaled one.
    glm::vec3 point = RandomPointInUnitCube();
    while (glm::length(point) > 1.0f) {
        point = RandomPointInUnitCube();
    }
    return point;
}

glm::vec3 CameraShakeOffset(int32_t musicPosition, float radius) {
    platform::srand(static_cast<uint32_t>(musicPosition));
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        return glm::vec3(0.0f);
    }
    return RandomPointInUnitBall() * radius;
}
