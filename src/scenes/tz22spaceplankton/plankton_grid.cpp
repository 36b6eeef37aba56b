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

// A sine and cosine, kept together.
struct SinCos {
    float sin = 0.0f;
    float cos = 1.0f;
};

SinCos sinCos(float angle) { return {std::sin(angle), std::cos(angle)}; }

// The sheet's wave terms are sines and cosines of a column part plus or minus a row part. Each part
// is looked up once (the columns' and rows' positions never change) and the terms follow by the
// angle-sum rules, so a pushed cell costs no trigonometric call of its own.
struct ColumnTable {
    std::array<glm::vec3, kPlanktonColumns> firstAxis;   // the two rods' turn axes, normalised
    std::array<glm::vec3, kPlanktonColumns> secondAxis;
    std::array<SinCos, kPlanktonColumns> pushX;     // 0.9 x
    std::array<SinCos, kPlanktonColumns> liftX;     // 9.2 x
    std::array<SinCos, kPlanktonColumns> swayX;     // x
    std::array<SinCos, kPlanktonColumns> raiseX;    // 6.3 x
    std::array<SinCos, kPlanktonColumns> turnX;     // 3.7 x
    std::array<SinCos, kPlanktonColumns> spinX;     // 9.7 x
};

struct RowTable {
    std::array<SinCos, kPlanktonRows> pushU;   // 1.3 u
    std::array<SinCos, kPlanktonRows> liftU;   // 3.7 u
    std::array<SinCos, kPlanktonRows> swayU;   // u
    std::array<SinCos, kPlanktonRows> raiseU;  // 2.1 u
};

const ColumnTable& columnTable() {
    static const ColumnTable kTable = [] {
        ColumnTable table;
        for (int32_t column = 0; column < kPlanktonColumns; ++column) {
            const float x = planktonColumnX(column);
            const auto c = static_cast<size_t>(column);
            table.firstAxis[c] = glm::normalize(glm::vec3(std::sin(x), std::sin(187.3f * x), std::cos(13.7f * x)));
            table.secondAxis[c] =
                glm::normalize(glm::vec3(std::cos(9.1f * x), std::sin(-17.3f * x), std::sin(-3.7f * x)));
            table.pushX[c] = sinCos(0.9f * x);
            table.liftX[c] = sinCos(9.2f * x);
            table.swayX[c] = sinCos(x);
            table.raiseX[c] = sinCos(6.3f * x);
            table.turnX[c] = sinCos(3.7f * x);
            table.spinX[c] = sinCos(9.7f * x);
        }
        return table;
    }();
    return kTable;
}

const RowTable& rowTable() {
    static const RowTable kTable = [] {
        RowTable table;
        for (int32_t row = 0; row < kPlanktonRows; ++row) {
            const float u = 0.5f * static_cast<float>(row);
            const auto r = static_cast<size_t>(row);
            table.pushU[r] = sinCos(1.3f * u);
            table.liftU[r] = sinCos(3.7f * u);
            table.swayU[r] = sinCos(u);
            table.raiseU[r] = sinCos(2.1f * u);
        }
        return table;
    }();
    return kTable;
}

// cos(a - b), sin(a - b), sin(a + b) and cos(a + b) from the parts' sines and cosines.
float cosOfDifference(const SinCos& a, const SinCos& b) { return a.cos * b.cos + a.sin * b.sin; }
float sinOfDifference(const SinCos& a, const SinCos& b) { return a.sin * b.cos - a.cos * b.sin; }
SinCos ofSum(const SinCos& a, const SinCos& b) { return {a.sin * b.cos + a.cos * b.sin, a.cos * b.cos - a.sin * b.sin}; }

// frame x T(position) x R, R the rotation part of `turn`: the frame's rotation columns times R, and
// the frame's image of the position as the translation.
glm::mat4 placed(const glm::mat4& frame, const glm::vec3& position, const glm::mat3& turn) {
    glm::mat4 m;
    for (int c = 0; c < 3; ++c) m[c] = frame[0] * turn[c].x + frame[1] * turn[c].y + frame[2] * turn[c].z;
    m[3] = frame * glm::vec4(position, 1.0f);
    return m;
}

// The rotation about a unit axis by the angle of that sine and cosine (right-handed).
glm::mat3 turnAbout(const SinCos& angle, const glm::vec3& axis) {
    const float c = angle.cos;
    const float s = angle.sin;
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
    const ColumnTable& columns = columnTable();
    const RowTable& rows = rowTable();
    const glm::mat3 quarterAboutY = turnAbout(sinCos(kHalfPi), glm::vec3(0.0f, 1.0f, 0.0f));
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
        const auto r = static_cast<size_t>(row);
        const float drift = rows.swayU[r].sin * v * p.drift * 0.001f;
        // The turns' row parts follow the front, so they are worked out for each sheet.
        const SinCos turnV = sinCos(0.13f * v);
        const SinCos spinV = sinCos(0.11f * v);
        // The rods that are not pushed differ only in where they lie on the row: their turned columns
        // are the row's, worked out once.
        const glm::mat4 straight = placed(frame, glm::vec3(0.0f), glm::mat3(1.0f));
        const glm::mat4 crossed = placed(frame, glm::vec3(0.0f), quarterAboutY);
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
                const glm::vec4 origin = frame * glm::vec4(x, 0.0f, 0.0f, 1.0f);
                rods.matrices[i] = straight;
                rods.matrices[i][3] = origin;
                rods.matrices[i + 1] = crossed;
                rods.matrices[i + 1][3] = origin;
                continue;
            }
            const float sign = x >= 0.0f ? 1.0f : -1.0f;
            const float k = (ax / w) * p.split + (1.0f - p.split);
            const float m = (w - ax) * k;
            const float d = m * sign;
            const float a = std::fabs(m);
            const auto c = static_cast<size_t>(column);
            const glm::vec3 p1((cosOfDifference(columns.pushX[c], rows.pushU[r]) * 0.5f + 1.0f) * d + x - drift,
                               (sinOfDifference(columns.liftX[c], rows.liftU[r]) * 0.5f + 1.0f) * p.yMul * a, 0.0f);
            rods.matrices[i] = placed(frame, p1, turnAbout(ofSum(columns.turnX[c], turnV), columns.firstAxis[c]));
            const glm::vec3 p2((ofSum(columns.swayX[c], rows.swayU[r]).sin * 0.7f + 1.0f) * d + x - drift,
                               (ofSum(columns.raiseX[c], rows.raiseU[r]).cos * 0.5f + 1.0f) * p.yMul * a, 0.0f);
            rods.matrices[i + 1] =
                placed(frame, p2, quarterAboutY * turnAbout(ofSum(columns.spinX[c], spinV), columns.secondAxis[c]));
        }
        frame = frame * rowStep;
    }
}
