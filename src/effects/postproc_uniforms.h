// The uniform values of the post-processing effects that are computed from their parameters, the
// view size or the time, kept apart from GL so that their exact arithmetic can be checked.
#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Effects {

// The orthographic projection of the unit square: x and y from 0 to 1, z from -1 to 1.
glm::mat4 unit_square_projection();

// Dither's "blocks": the view size times (1 - 0.85 x factor) cubed; the base in single precision,
// the cube in double, rounded to float. Negative when factor is above 1 / 0.85.
glm::vec2 dither_blocks(int32_t width, int32_t height, float factor);

// Fade's "color": (1 when value > 0 else 0, |value|): fade towards white or black by that amount.
glm::vec2 fade_color(float value);

// Blur's "Scale": the parameter in thousandths of the view.
float blur_scale(float scale);

// Film's "time": the beats rounded to float, plus 999.9953 in single precision.
float film_time(double beats);

// Film's "Contrast": 0 is the unchanged image.
float film_contrast(float contrast);

// Lens's "u_Aspect": view width over height.
float lens_aspect(int32_t width, int32_t height);

// Lens's "u_SunColor" from hue, saturation and lightness.
glm::vec3 lens_sun_color(float hue, float saturation, float lightness);

}  // namespace Effects
