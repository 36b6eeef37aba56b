/*
 * Plain functions that turn effect parameters, view sizes and beats into uniform values; none
 * calls GL or keeps state, so they can run in any order.
 */
#include "effects/postproc_uniforms.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>

#include "util/color.h"

namespace Effects {

glm::mat4 unit_square_projection() { return glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f); }

glm::vec2 dither_blocks(int32_t width, int32_t height, float factor) {
    const float base = 1.0f - 0.85f * factor;
    const double baseWide = base;
    // At factor 1 the base is about 0.15 and its cube about 0.003375, so a view 1920 wide gives
    // roughly 6.48.
    const auto e = static_cast<float>(baseWide * baseWide * baseWide);
    return {static_cast<float>(width) * e, static_cast<float>(height) * e};
}

glm::vec2 fade_color(float value) { return {value > 0.0f ? 1.0f : 0.0f, std::fabs(value)}; }

float blur_scale(float scale) { return scale * 0.001f; }

float film_time(double beats) { return static_cast<float>(beats) + 999.9953f; }

float film_contrast(float contrast) { return contrast + 1.0f; }

// The casts come before the division, so 1920 by 1080 gives about 1.78 and not the integer
// quotient 1.
float lens_aspect(int32_t width, int32_t height) { return static_cast<float>(width) / static_cast<float>(height); }

glm::vec3 lens_sun_color(float hue, float saturation, float lightness) {
    return hsl_to_rgb(glm::vec3(hue, saturation, lightness));
}

}  // namespace Effects
