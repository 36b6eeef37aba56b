#include "scenes/tz22spaceplankton/plankton_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace {

constexpr float kHalfPi = 1.5707964f;

// The per-column turn axes of the two rods of a cell, normalised once per sheet.
struct ColumnAxes {
    std::array<glm::vec3, kPlanktonColumns> first;
    std::array<glm::vec3, kPlanktonColumns> second;
};

const ColumnAxes& columnAxes() {
    static const ColumnAxes kAxes = [] {
        ColumnAxes axes;
        for (int32_t column = 0; column < kPlanktonColumns; ++column) {
            const float x = planktonColumnX(column);
            const auto c = static_cast<size_t>(column);
            axes.first[c] = glm::normalize(glm::vec3(std::sin(x), std::sin(187.3f * x), std::cos(13.7f * x)));
            axes.second[c] = glm::normalize(glm::vec3(std::cos(9.1f * x), std::sin(-17.3f * x), std::sin(-3.7f * x)));
        }
        return axes;
    }();
    return kAxes;
}

// frame x T(position) x R, R the rotation part of `turn`: the frame's rotation columns times R, and
// the frame's image of the position as the translation.
glm::mat4 placed(const glm::mat4& frame, const glm::vec3& position, const glm::mat3& turn) {
    glm::mat4 m;
    for (int c = 0; c < 3; ++c) m[c] = frame[0] * turn[c].x + frame[1] * turn[c].y + frame[2] * turn[c].z;
    m[3] = frame * glm::vec4(position, 1.0f);
    return m;
}

// The rotation about a unit axis by an angle (right-handed).
glm::mat3 turnAbout(float angle, const glm::vec3& axis) {
    if (angle == 0.0f) return glm::mat3(1.0f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const glm::vec3 t = axis * (1.0f - c);
    return glm::mat3(t.x * axis.x + c, t.x * axis.y + s * axis.z, t.x * axis.z - s * axis.y,
                     t.y * axis.x - s * axis.z, t.y * axis.y + c, t.y * axis.z + s * axis.x,
                     t.z * axis.x + s * axis.y, t.z * axis.y - s * axis.x, t.z * axis.z + c);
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
    const ColumnAxes& axes = columnAxes();
    const glm::mat3 quarterAboutY = turnAbout(kHalfPi, glm::vec3(0.0f, 1.0f, 0.0f));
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
        const float drift = std::sin(u) * v * p.drift * 0.001f;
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
            if (!(ax < w)) {
                // Not pushed: both rods stay on the row's line, unturned.
                const glm::vec3 p0(x, 0.0f, 0.0f);
                rods.matrices[i] = placed(frame, p0, glm::mat3(1.0f));
                rods.matrices[i + 1] = placed(frame, p0, quarterAboutY);
                continue;
            }
            const float sign = x >= 0.0f ? 1.0f : -1.0f;
            const float k = (ax / w) * p.split + (1.0f - p.split);
            const float m = (w - ax) * k;
            const float d = m * sign;
            const float a = std::fabs(m);
            const float t1 = 3.7f * x + 0.13f * v;
            const float t2 = 9.7f * x + 0.11f * v;
            const auto c = static_cast<size_t>(column);
            const glm::vec3 p1((std::cos(0.9f * x - 1.3f * u) * 0.5f + 1.0f) * d + x - drift,
                               (std::sin(9.2f * x - 3.7f * u) * 0.5f + 1.0f) * p.yMul * a, 0.0f);
            rods.matrices[i] = placed(frame, p1, turnAbout(t1, axes.first[c]));
            const glm::vec3 p2((std::sin(x + u) * 0.7f + 1.0f) * d + x - drift,
                               (std::cos(6.3f * x + 2.1f * u) * 0.5f + 1.0f) * p.yMul * a, 0.0f);
            rods.matrices[i + 1] = placed(frame, p2, quarterAboutY * turnAbout(t2, axes.second[c]));
        }
        frame = frame * rowStep;
    }
}
