/*
 * Turns packed integers and hue-based colours into float triples; hsl_to_rgb clamps its inputs and
 * then evaluates one curve at three hue offsets.
 */
#include "util/color.h"

#include <cmath>

namespace {

float clampUnit(float value) {
    // A NaN fails both comparisons below and would pass through unchanged.
    if (std::isnan(value)) {
        return 0.0f;
    }
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float hueToChannel(float p, float q, float t) {
    if (t < 0.0f) {
        t += 1.0f;
    }
    if (t > 1.0f) {
        t -= 1.0f;
    }
    if (t < 1.0f / 6.0f) {
        return p + (q - p) * 6.0f * t;
    }
    if (t < 1.0f / 2.0f) {
        return q;
    }
    if (t < 2.0f / 3.0f) {
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    }
    return p;
}

}  // namespace

glm::vec3 rgb_from_int(int32_t colour) {
    constexpr float kByteScale = 0.003921569f;
    const auto bits = static_cast<uint32_t>(colour);
    return {static_cast<float>((bits >> 16) & 0xffu) * kByteScale, static_cast<float>((bits >> 8) & 0xffu) * kByteScale,
            static_cast<float>(bits & 0xffu) * kByteScale};
}

glm::vec3 hsl_to_rgb(const glm::vec3& hsl) {
    // Hue 0, saturation 1 and lightness 0.5 give q = 1 and p = 0; red is sampled at 1/3 and gets
    // q, while green at 0 and blue at 2/3 get about p, so the result is red.
    const float h = std::fmod(hsl.x, 1.0f);
    const float s = clampUnit(hsl.y);
    const float l = clampUnit(hsl.z);
    if (s == 0.0f) {
        return {l, l, l};
    }
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    return {hueToChannel(p, q, h + 1.0f / 3.0f), hueToChannel(p, q, h), hueToChannel(p, q, h - 1.0f / 3.0f)};
}
