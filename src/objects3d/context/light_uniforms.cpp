/*
 * Moves the lights of a pass into view space and spreads them over parallel arrays, ready to be
 * sent as uniform arrays. Entry i of every array belongs to light i, so each pass of the loop must
 * push to all eight.
 */
#include "objects3d/context/light_uniforms.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

#include "util/light/light.h"

void CollectLightUniforms(const std::vector<std::shared_ptr<Light>>& lights, const glm::mat4& view,
                          LightUniformArrays& arrays) {
    arrays.direction.clear();
    arrays.range.clear();
    arrays.color.clear();
    arrays.intensity.clear();
    arrays.position.clear();
    arrays.inner_cone.clear();
    arrays.outer_cone.clear();
    arrays.type.clear();
    // Only the upper 3x3 part applies to directions, which must not pick up the view's
    // translation; positions get it through w = 1.
    const glm::mat3 rotation(view);
    for (const std::shared_ptr<Light>& light : lights) {
        // A light that was never aimed has no direction: it stays zero instead of becoming NaN.
        const glm::vec3 direction = rotation * light->direction;
        const float length = glm::length(direction);
        arrays.direction.push_back(length > 0.0f ? direction / length : direction);
        arrays.range.push_back(light->range);
        arrays.color.push_back(light->color);
        arrays.intensity.push_back(light->intensity);
        arrays.position.push_back(glm::vec3(view * glm::vec4(glm::vec3(light->position), 1.0f)));
        arrays.inner_cone.push_back(light->innerCone);
        arrays.outer_cone.push_back(light->outerCone);
        arrays.type.push_back(light->type);
    }
}

float ShadowClipDistance(float shadowNear, float shadowFar, float shadowClip) noexcept {
    // From near 0 to far 100, a clip of 5 gives 100 x 1e-6 = 0.0001, and a clip of 0 gives 0.0002.
    const float perUnit = shadowClip > 0.0f ? shadowClip * 2e-7f : 2e-6f;
    return (shadowFar - shadowNear) * perUnit;
}
