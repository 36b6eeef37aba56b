/*
 * Builds contours point by point and splits cubics into points for them. The contour keeps its
 * coordinates in a flat array with a hash set of the same x, y pairs beside it; append updates
 * both, and writing to the array directly would make the duplicate search miss points. A new point
 * is first displaced if needed, then the gap to it is filled, then it is stored. The cubic
 * splitter and the y blend work on their arguments alone.
 */
#include "util/vectorengine/contour.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include <fmt/core.h>

namespace Vectors {

// Points already in the caller's vector are indexed too, so they count as duplicates for new ones.
// The vector is held by reference and must outlive the contour.
Contour::Contour(std::vector<double>& contourPoints) : points(contourPoints) {
    seen_.reserve(pointCount());
    for (size_t i = 0; i < pointCount(); ++i) {
        seen_.insert(glm::dvec2(points[3 * i], points[3 * i + 1]));
    }
}

// The index is not checked, so lastPoint needs a contour that is not empty.
glm::dvec3 Contour::point(size_t index) const noexcept {
    return {points[3 * index], points[3 * index + 1], points[3 * index + 2]};
}

size_t Contour::PointHash::operator()(const glm::dvec2& p) const noexcept {
    // + 0.0 turns -0.0 into 0.0, which compares equal and must hash equal.
    const size_t hx = std::hash<double>{}(p.x + 0.0);
    const size_t hy = std::hash<double>{}(p.y + 0.0);
    // The shifts make the mix depend on order, so (1, 2) and (2, 1) do not collide as they would
    // under a plain XOR.
    return hx ^ (hy + 0x9e3779b97f4a7c15ull + (hx << 6) + (hx >> 2));
}

bool Contour::contains(double x, double y) const {
    return seen_.count(glm::dvec2(x, y)) != 0;
}

void Contour::append(const glm::dvec3& p) {
    points.push_back(p.x);
    points.push_back(p.y);
    points.push_back(p.z);
    seen_.insert(glm::dvec2(p.x, p.y));
}

void Contour::displace(double& x, double& y) noexcept {
    x += static_cast<double>(kJitterTable[static_cast<size_t>(jitterIndex)]);
    y += static_cast<double>(kJitterTable[static_cast<size_t>(jitterIndex) + 1]);
    // Steps by whole pairs: index 14 uses entries 14 and 15, then wraps to 0. Staying even keeps
    // the + 1 above in range.
    jitterIndex = (jitterIndex + 2) % static_cast<int32_t>(kJitterTable.size());
}

void addContourPoint(Contour& contour, double x, double y, double maxStep) {
    // Displacing comes before the fill so that the filled points head for the final position.
    if (contour.contains(x, y)) {
        contour.displace(x, y);
    }
    const glm::dvec3 p(x, y, 0.0);
    if (maxStep > 0.0 && contour.pointCount() > 0) {
        addSubdivisionPoints(contour, p, maxStep);
    }
    contour.append(p);
}

void addSubdivisionPoints(Contour& contour, const glm::dvec3& p, double step) {
    const glm::dvec3 q = contour.lastPoint();
    const glm::dvec3 d = p - q;
    const double dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double n = dist / step;
    // Written as a negation so that NaN returns here too. A zero distance also leaves, before the
    // division by dist below.
    if (!(n > 1.0)) {
        return;
    }
    if (!(n <= static_cast<double>(kMaxGapPoints))) {
        throw std::runtime_error(fmt::format(
            "Vectors::Path::flatten: a gap of {} units needs more than {} points at a step of {}", dist,
            kMaxGapPoints, step));
    }
    const glm::dvec3 direction = d / dist * step;
    // A distance of 10 at step 4 gives n = 2.5 and points at 4 and 8; a distance of 8 gives only
    // 4, since k = 2 would repeat the end.
    for (double k = 1.0; k < n; k += 1.0) {
        contour.append(q + direction * k);
    }
}

// Halves the curve by de Casteljau's method. While depth is positive it always splits, so a depth
// of 2 yields at least four points.
void subdivideCubic(std::vector<glm::vec2>& out, int32_t depth, float flatness, glm::vec2 p0, glm::vec2 c1,
                    glm::vec2 c2, glm::vec2 p3) {
    for (;;) {
        const glm::vec2 p01 = (p0 + c1) * 0.5f;
        const glm::vec2 p23 = (c2 + p3) * 0.5f;
        // Half the midpoint of c1 and c2, ready for both sums below. Heights 0, 4, 4, 0 give q =
        // 2, p012 = p123 = 3 and a curve point of 3.
        const glm::vec2 q = (c1 + c2) * 0.25f;
        const glm::vec2 p012 = p01 * 0.5f + q;
        const glm::vec2 p123 = p23 * 0.5f + q;
        const glm::vec2 p0123 = (p012 + p123) * 0.5f;
        if (depth <= 0) {
            const float dx = p3.x - p0.x;
            const float dy = p3.y - p0.y;
            const float d1 = std::fabs((c1.x - p3.x) * dy - (c1.y - p3.y) * dx);
            const float d2 = std::fabs((c2.x - p3.x) * dy - (c2.y - p3.y) * dx);
            // d1 and d2 are control point distances times the chord length, so this compares the
            // squared sum of distances with flatness without a division. With a chord of 10 and
            // distances 0.2 and 0.3, 25 <= 100 x flatness holds from 0.25 up. A chord of zero
            // length counts as flat.
            const bool flat = (d1 + d2) * (d1 + d2) <= (dx * dx + dy * dy) * flatness;
            if (flat || depth <= -kMaxExtraCubicDepth) {
                out.push_back(p0123);
                return;
            }
        }
        // The first half recurses and the second continues in the loop, which keeps the output in
        // curve order.
        subdivideCubic(out, depth - 1, flatness, p0, p01, p012, p0123);
        p0 = p0123;
        c1 = p123;
        c2 = p23;
        --depth;
    }
}

// Points before from stay, those past to get level, and those between mix linearly: from 10, to
// 20, x 15 moves y from 4 to 6 for level 8.
void blendYTowards(glm::vec3& point, float level, float from, float to) noexcept {
    if (from < to) {
        if (point.x > to) {
            point.y = level;
        } else if (point.x > from) {
            const float t = (point.x - from) / (to - from);
            point.y = (1.0f - t) * point.y + t * level;
        }
    } else {
        // Equal bounds land here as a hard step at to; the blend below is then unreachable, so it
        // never divides by zero.
        if (point.x < to) {
            point.y = level;
        } else if (point.x < from) {
            const float t = (from - point.x) / (from - to);
            point.y = (1.0f - t) * point.y + t * level;
        }
    }
}

}  // namespace Vectors
