/*
 * Works out shadow-map turns, light placement and blend depth from the values passed in, writing
 * to the caller's Light or vector and keeping no state between calls.
 */
#include "objects3d/draw_steps.h"

#include <glm/geometric.hpp>

#include "util/light/light.h"
#include "util/log/exit_msg.h"

void CheckDrawSize(int32_t width, int32_t height, const std::string& rootName) {
    if (width == 0 || height == 0) {
        ExitMsg(__FILE__, __LINE__, "DrawSceneGraph on scene {} called without reshaping!", rootName);
    }
}

// With eligible {1, 0, 1, 1}, cursor 0 and limit 2 this marks 2 and 3 and returns 3; passing 3
// back then marks 0 and 2.
int32_t MarkShadowMaps(const std::vector<uint8_t>& eligible, int32_t cursor, int32_t limit,
                       std::vector<uint8_t>& marked) {
    const auto count = static_cast<int64_t>(eligible.size());
    marked.assign(eligible.size(), 0);
    // Returning here also keeps the modulo below from dividing by zero.
    if (count == 0) return cursor;
    // A cursor from a world whose light list shrank still starts the search somewhere valid.
    const int64_t start = ((static_cast<int64_t>(cursor) % count) + count) % count;
    int32_t last = cursor;
    int32_t taken = 0;
    for (int64_t j = 1; j <= count; ++j) {
        const auto d = static_cast<size_t>((start + j) % count);
        if (!eligible[d]) continue;
        marked[d] = 1;
        last = static_cast<int32_t>(d);
        if (++taken >= limit) break;  // after marking: a limit of 0 still refreshes one map
    }
    return last;
}

void PlaceDirectionalLight(Light& light, const glm::vec3& centre, float diagonal, float offset) {
    // For a unit direction, diagonal 40 and offset 0.5 put the light 10 back, make t 60 and the
    // range 0.06 to 120.
    light.SetPosition(centre - light.direction * diagonal * 0.25f);
    light.UpdateMatrices();
    const float t = (offset + 1.0f) * diagonal;
    light.SetNearFar(t * 0.001f, t * 2.0f);
}

void PlaceLightFromMatrix(Light& light, const glm::mat4& world, const glm::vec3& centre, float diagonal, float offset) {
    const glm::vec3 direction(world * light.localDirection);
    // A zero direction stays zero, since normalising it would divide by zero.
    light.direction = glm::length(direction) > 0.0f ? glm::normalize(direction) : direction;
    if (light.type == 0) {
        PlaceDirectionalLight(light, centre, diagonal, offset);
        return;
    }
    light.SetPosition(glm::vec3(world * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
    light.UpdateMatrices();
}

float ViewDepth(const glm::mat4& view, const std::vector<glm::mat4>& matrices) {
    if (matrices.empty()) return 0.0f;
    // The view looks down -Z, so the sign flip makes points ahead positive: view z -5 gives depth
    // 5.
    return -(view * matrices[0][3]).z;
}
