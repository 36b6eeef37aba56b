#include "tessellator/tess_geom.h"

#include <cmath>
#include <utility>

float tessHeightAbove(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept {
    const float gapL = v->sx - u->sx;
    const float gapR = w->sx - v->sx;
    if (gapL + gapR > 0.0f) {
        const float r = 1.0f / (gapL + gapR);
        if (gapL < gapR) {
            return (v->sy - u->sy) + (u->sy - w->sy) * (gapL * r);
        }
        return (v->sy - w->sy) + (w->sy - u->sy) * (gapR * r);
    }
    return 0.0f;
}

float tessSideOf(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept {
    const float gapL = v->sx - u->sx;
    const float gapR = w->sx - v->sx;
    if (gapL + gapR > 0.0f) {
        return (v->sy - w->sy) * gapL + (v->sy - u->sy) * gapR;
    }
    return 0.0f;
}

float tessHeightAboveT(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept {
    const float gapL = v->sy - u->sy;
    const float gapR = w->sy - v->sy;
    if (gapL + gapR > 0.0f) {
        const float r = 1.0f / (gapL + gapR);
        if (gapL < gapR) {
            return (v->sx - u->sx) + (u->sx - w->sx) * (gapL * r);
        }
        return (v->sx - w->sx) + (w->sx - u->sx) * (gapR * r);
    }
    return 0.0f;
}

float tessSideOfT(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept {
    const float gapL = v->sy - u->sy;
    const float gapR = w->sy - v->sy;
    if (gapL + gapR > 0.0f) {
        return (v->sx - w->sx) * gapL + (v->sx - u->sx) * gapR;
    }
    return 0.0f;
}

float tessL1Distance(const TessVertex* u, const TessVertex* v) noexcept {
    return std::fabs(u->sx - v->sx) + std::fabs(u->sy - v->sy);
}

namespace {

// A value between x and y, nearer x the smaller a is against b (a and b are clamped to 0 or more).
float blend(float a, float x, float b, float y) noexcept {
    a = a < 0.0f ? 0.0f : a;
    b = b < 0.0f ? 0.0f : b;
    if (a <= b) {
        if (b == 0.0f) {
            return (x + y) * 0.5f;
        }
        return x + (y - x) * (a / (a + b));
    }
    return y + (x - y) * (b / (a + b));
}

// One coordinate of the crossing, written through the predicates of that coordinate.
template <bool kTransposed>
float crossingCoordinate(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2,
                         const TessVertex* d2) noexcept {
    auto before = [](const TessVertex* u, const TessVertex* v) {
        return kTransposed ? tessBeforeT(u, v) : tessBefore(u, v);
    };
    auto heightAbove = [](const TessVertex* u, const TessVertex* v, const TessVertex* w) {
        return kTransposed ? tessHeightAboveT(u, v, w) : tessHeightAbove(u, v, w);
    };
    auto sideOf = [](const TessVertex* u, const TessVertex* v, const TessVertex* w) {
        return kTransposed ? tessSideOfT(u, v, w) : tessSideOf(u, v, w);
    };
    auto coordinate = [](const TessVertex* v) { return kTransposed ? v->sy : v->sx; };

    if (!before(o1, d1)) {
        std::swap(o1, d1);
    }
    if (!before(o2, d2)) {
        std::swap(o2, d2);
    }
    if (!before(o1, o2)) {
        std::swap(o1, o2);
        std::swap(d1, d2);
    }
    if (!before(o2, d1)) {
        // The edges do not overlap in this coordinate: the middle of the gap.
        return (coordinate(o2) + coordinate(d1)) * 0.5f;
    }
    if (before(d1, d2)) {
        // The overlap is o2 .. d1: interpolate by the heights of the inner ends above the other edge.
        float z1 = heightAbove(o1, o2, d1);
        float z2 = heightAbove(o2, d1, d2);
        if (z1 + z2 < 0.0f) {
            z1 = -z1;
            z2 = -z2;
        }
        return blend(z1, coordinate(o2), z2, coordinate(d1));
    }
    // The second edge lies within the first one's span: interpolate by its ends' sides.
    float z1 = sideOf(o1, o2, d1);
    float z2 = -sideOf(o1, d2, d1);
    if (z1 + z2 < 0.0f) {
        z1 = -z1;
        z2 = -z2;
    }
    return blend(z1, coordinate(o2), z2, coordinate(d2));
}

}  // namespace

void tessIntersect(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2, const TessVertex* d2,
                   TessVertex* crossing) noexcept {
    crossing->sx = crossingCoordinate<false>(o1, d1, o2, d2);
    crossing->sy = crossingCoordinate<true>(o1, d1, o2, d2);
}

namespace {

void addEdgeShare(TessVertex* crossing, const TessVertex* org, const TessVertex* dst) noexcept {
    const float t1 = tessL1Distance(org, crossing);
    const float t2 = tessL1Distance(dst, crossing);
    const float sum = t1 + t2;
    // An edge of no length in the sweep plane: both ends weigh the same.
    const float r = sum > 0.0f ? 1.0f / sum : 0.0f;
    const float weightOrg = sum > 0.0f ? t2 * 0.5f * r : 0.25f;
    const float weightDst = sum > 0.0f ? t1 * 0.5f * r : 0.25f;
    for (int i = 0; i < 3; ++i) {
        crossing->position[i] += weightDst * dst->position[i] + weightOrg * org->position[i];
    }
}

}  // namespace

void tessBlendCrossingPosition(TessVertex* crossing, const TessVertex* orgUp, const TessVertex* dstUp,
                               const TessVertex* orgLo, const TessVertex* dstLo) noexcept {
    crossing->position[0] = 0.0f;
    crossing->position[1] = 0.0f;
    crossing->position[2] = 0.0f;
    addEdgeShare(crossing, orgUp, dstUp);
    addEdgeShare(crossing, orgLo, dstLo);
}
