// Colour helpers: colours are three floats from 0 to 1.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

// 0xRRGGBB (bits above 24 ignored) to (r, g, b), each byte / 255.
glm::vec3 rgb_from_int(int32_t colour);

// (hue in turns, saturation, lightness) to (r, g, b). The hue wraps (1.25 is 0.25, -0.25 is 0.75);
// saturation and lightness are clamped to [0, 1] and a NaN counts as 0.
glm::vec3 hsl_to_rgb(const glm::vec3& hsl);
