#include "scenes/tz22spaceplankton/plankton_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kHalfPi = 1.5707964f;

// M x T(p) x R(angle, axis normalised).
glm::mat4 rodMatrix(const glm::mat4& frame, const glm::vec3& position, float angle, const glm::vec3& axis) {
    const glm::mat4 placed = glm::translate(frame, position);
    return angle == 0.0f ? placed : glm::rotate(placed, angle, glm::normalize(axis));
}

}  // namespace

float planktonChannelHalfWidth(float progress, float u, float pow, float xMul) {
    const float v = u < progress ? progress - u : 0.0f;
    const float width = std::log(v) / std::log(pow) * xMul;
    return std::isfinite(width) ? width : -std::numeric_limits<float>::infinity();
}

float planktonColumnX(int32_t column) { return -19.5f + 0.5f * static_cast<float>(column); }

void updatePlanktonRods(const PlanktonParams& p, const PlanktonRods& rods) {
    rods.matrices.resize(kPlanktonRods);
    rods.baseColours.resize(kPlanktonRods);
    rods.emissionColours.resize(kPlanktonRods);
    const glm::vec4 insideColour(p.colour, p.alpha);
    const glm::vec3 glow = p.colour * p.emission;
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), p.offset);
    const glm::mat4 rowStep = glm::translate(
        glm::rotate(glm::rotate(glm::mat4(1.0f), p.angle, glm::vec3(0.0f, 1.0f, 0.0f)), p.upAngle,
                    glm::vec3(1.0f, 0.0f, 0.0f)),
        glm::vec3(0.0f, 0.0f, 0.5f));
    for (int32_t row = 0; row < kPlanktonRows; ++row) {
        const float u = 0.5f * static_cast<float>(row);
        const float v = u < p.progress ? p.progress - u : 0.0f;
        const float w = planktonChannelHalfWidth(p.progress, u, p.pow, p.xMul);
        const float wobble = (std::sin(0.13f * u * u) + 1.0f) * 0.5f * p.variance;
        for (int32_t column = 0; column < kPlanktonColumns; ++column) {
            const float x = planktonColumnX(column);
            const float ax = std::fabs(x);
            const size_t i = 2 * static_cast<size_t>(kPlanktonColumns * row + column);
            if (ax > w) {
                const float fade = p.alpha - std::pow(wobble + std::max(u - p.progress, ax - w), p.falloff) / p.bounds;
                rods.baseColours[i] = rods.baseColours[i + 1] = glm::vec4(p.colour, fade);
                rods.emissionColours[i] = rods.emissionColours[i + 1] = glm::vec3(0.0f);
            } else {
                rods.baseColours[i] = rods.baseColours[i + 1] = insideColour;
                rods.emissionColours[i] = rods.emissionColours[i + 1] = glow;
            }
            float d = 0.0f;
            float a = 0.0f;
            float e = 0.0f;
            float t1 = 0.0f;
            float t2 = 0.0f;
            if (ax < w) {
                const float sign = x >= 0.0f ? 1.0f : -1.0f;
                const float k = (ax / w) * p.split + (1.0f - p.split);
                const float m = (w - ax) * k;
                d = m * sign;
                a = std::fabs(m);
                e = std::sin(u) * v * p.drift * 0.001f;
                t1 = 3.7f * x + 0.13f * v;
                t2 = 9.7f * x + 0.11f * v;
            }
            const glm::vec3 p1((std::cos(0.9f * x - 1.3f * u) * 0.5f + 1.0f) * d + x - e,
                               (std::sin(9.2f * x - 3.7f * u) * 0.5f + 1.0f) * p.yMul * a, 0.0f);
            rods.matrices[i] = rodMatrix(frame, p1, t1, {std::sin(x), std::sin(187.3f * x), std::cos(13.7f * x)});
            const glm::vec3 p2((std::sin(x + u) * 0.7f + 1.0f) * d + x - e,
                               (std::cos(6.3f * x + 2.1f * u) * 0.5f + 1.0f) * p.yMul * a, 0.0f);
            const glm::mat4 crossed = glm::rotate(glm::translate(frame, p2), kHalfPi, glm::vec3(0.0f, 1.0f, 0.0f));
            rods.matrices[i + 1] =
                rodMatrix(crossed, glm::vec3(0.0f), t2, {std::cos(9.1f * x), std::sin(-17.3f * x), std::sin(-3.7f * x)});
        }
        frame = frame * rowStep;
    }
}
