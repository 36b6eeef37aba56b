// The light values that the render context sends to a lit variant, computed from the lights of the
// pass and the view: pure arithmetic, no GL.
//
//   LightUniformArrays arrays;                  // kept between draws: filling it reuses its storage
//   CollectLightUniforms(lights, view, arrays);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Light;

// One entry per light, in the order of the pass's light list. A zero direction stays zero.
struct LightUniformArrays {
    std::vector<glm::vec3> direction;  // view space, normalised
    std::vector<float> range;
    std::vector<glm::vec3> color;
    std::vector<float> intensity;
    std::vector<glm::vec3> position;  // view space
    std::vector<float> inner_cone;    // as the light holds them (angles in radians)
    std::vector<float> outer_cone;
    std::vector<int32_t> type;
};

void CollectLightUniforms(const std::vector<std::shared_ptr<Light>>& lights, const glm::mat4& view,
                          LightUniformArrays& arrays);

// The depth offset of the shadow lookup: (far - near) x (clip x 2e-7 when clip > 0, else 2e-6), in
// single precision.
float ShadowClipDistance(float shadowNear, float shadowFar, float shadowClip) noexcept;
