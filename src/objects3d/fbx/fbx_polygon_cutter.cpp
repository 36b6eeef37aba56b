#include "objects3d/fbx/fbx_polygon_cutter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <memory>

#include "tessellator/tessellator.h"

namespace fbx {

namespace {

// The exact point, with -0 and +0 as one, as a hash key.
uint64_t PointKey(float x, float y) noexcept {
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(x + 0.0f)) << 32) | std::bit_cast<uint32_t>(y + 0.0f);
}

// The tessellator's sweep order of two points for one sense of y: x first, then y.
bool SweepsBefore(const float* u, const float* v, float ySense) noexcept {
    return u[0] < v[0] || (u[0] == v[0] && u[1] * ySense <= v[1] * ySense);
}

// What the tessellator's choices for a quad depend on when the quad is clearly convex: its turn and
// the order of its corners in the sweep for either sense of y (which sense the tessellator sweeps in
// follows from the turn). Bit 13 is set for a quad that is not clearly convex or lies beyond the
// tessellator's coordinate range: such a quad is always tessellated.
uint32_t QuadOrder(const float* p) noexcept {
    constexpr uint32_t kNotConvex = 1u << 13;
    int turn = 0;
    for (int i = 0; i < 4; ++i) {
        const float* a = p + i * 2;
        const float* b = p + (i + 1) % 4 * 2;
        const float* c = p + (i + 2) % 4 * 2;
        if (!(std::fabs(a[0]) <= Tessellator::kMaxCoordinate && std::fabs(a[1]) <= Tessellator::kMaxCoordinate)) {
            return kNotConvex;
        }
        const double abx = static_cast<double>(b[0]) - a[0];
        const double aby = static_cast<double>(b[1]) - a[1];
        const double bcx = static_cast<double>(c[0]) - b[0];
        const double bcy = static_cast<double>(c[1]) - b[1];
        const double cross = abx * bcy - aby * bcx;
        // A margin far above the few roundings of the tessellator's float side tests, so that every
        // one of them sees this corner turn the same way.
        const double margin = 1e-4 * (std::fabs(abx * bcy) + std::fabs(aby * bcx));
        const int sign = cross > margin ? 1 : cross < -margin ? -1 : 0;
        if (sign == 0 || (turn != 0 && sign != turn)) return kNotConvex;
        turn = sign;
    }
    uint32_t order = turn > 0 ? 1u : 0u;
    uint32_t bit = 2;
    for (const float ySense : {1.0f, -1.0f}) {
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j, bit <<= 1) {
                if (SweepsBefore(p + i * 2, p + j * 2, ySense)) order |= bit;
            }
        }
    }
    return order;
}

// Whether segments ab and cd cross at a point inside both (not at their ends).
bool SegmentsCross(const float* a, const float* b, const float* c, const float* d) noexcept {
    const auto side = [](const float* p, const float* q, const float* r) {
        const double cross = (static_cast<double>(q[0]) - p[0]) * (static_cast<double>(r[1]) - p[1]) -
                             (static_cast<double>(q[1]) - p[1]) * (static_cast<double>(r[0]) - p[0]);
        return cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
    };
    const int c1 = side(a, b, c);
    const int c2 = side(a, b, d);
    const int c3 = side(c, d, a);
    const int c4 = side(c, d, b);
    return c1 * c2 < 0 && c3 * c4 < 0;
}

// A quad whose projected outline crosses itself (a bow-tie: a quad bent out of its plane far enough
// that two opposite edges cross in the projection).
bool IsBowTie(const float* p) noexcept {
    return SegmentsCross(p, p + 2, p + 4, p + 6) || SegmentsCross(p + 2, p + 4, p + 6, p);
}

// How near a triangle's normal lies to the polygon's: the cosine of the angle between them (-1 for
// a triangle without area).
double Agreement(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::dvec3& polygonNormal) {
    const glm::dvec3 normal = glm::cross(glm::dvec3(b) - glm::dvec3(a), glm::dvec3(c) - glm::dvec3(a));
    const double length = glm::length(normal);
    return length > 0.0 && std::isfinite(length) ? glm::dot(normal / length, polygonNormal) : -1.0;
}

}  // namespace

PolygonCutter::PolygonCutter() = default;

bool PolygonCutter::Cut(const glm::vec3* corners, int32_t count, int32_t first, std::vector<int32_t>& out) {
    return CutPolygon(corners, count, first, true, out);
}

bool PolygonCutter::Tessellate(const glm::vec3* corners, int32_t count, int32_t first, std::vector<int32_t>& out) {
    return CutPolygon(corners, count, first, false, out);
}

bool PolygonCutter::CutPolygon(const glm::vec3* corners, int32_t count, int32_t first, bool rememberQuads,
                               std::vector<int32_t>& out) {
    if (count < 3) return false;
    glm::vec3 normal(0.0f);
    for (int32_t i = 0; i < count; ++i) normal += glm::cross(corners[i], corners[(i + 1) % count]);
    const float lengthSquared = glm::dot(normal, normal);
    if (!(lengthSquared >= 1e-20f) || !std::isfinite(lengthSquared)) return false;
    // A triangle with an area is its own tessellation (the tessellator keeps the contour's turn).
    if (count == 3) {
        out.insert(out.end(), {first, first + 1, first + 2});
        return true;
    }
    // The plane of the two dominant axes: the normal's largest component is dropped, of two equal
    // ones the later.
    const glm::vec3 a = glm::abs(normal);
    const bool dropX = a.x > a.y && a.x > a.z;
    const int u = dropX ? 1 : 0;
    const int v = dropX || a.y > a.z ? 2 : 1;
    _points.resize(static_cast<size_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        _points[static_cast<size_t>(i) * 2] = corners[i][u];
        _points[static_cast<size_t>(i) * 2 + 1] = corners[i][v];
    }
    // A bow-tie would tessellate into triangles that all meet at the crossing, which is no corner:
    // it is cut along a diagonal instead.
    if (count == 4 && IsBowTie(_points.data())) {
        CutAcrossDiagonal(corners, glm::normalize(glm::dvec3(normal)), first, out);
        return true;
    }
    if (count != 4 || !rememberQuads) return TessellateProjected(count, first, out);

    const uint32_t order = QuadOrder(_points.data());
    if (order < _quadCuts.size() && _quadCuts[order] != 0) {
        const uint32_t cut = _quadCuts[order];
        for (int k = 0; k < 6; ++k) out.push_back(first + static_cast<int32_t>((cut >> (k * 2)) & 3u));
        return true;
    }
    const size_t before = out.size();
    if (!TessellateProjected(count, first, out)) return false;
    if (order < _quadCuts.size() && out.size() == before + 6) {
        uint32_t cut = 1u << 12;
        for (int k = 0; k < 6; ++k) cut |= static_cast<uint32_t>(out[before + static_cast<size_t>(k)] - first) << (k * 2);
        _quadCuts[order] = static_cast<uint16_t>(cut);
    }
    return true;
}

void PolygonCutter::CutAcrossDiagonal(const glm::vec3* q, const glm::dvec3& normal, int32_t first,
                                      std::vector<int32_t>& out) {
    // Corner order is kept in both triangles, so each faces the way the polygon does; of the two
    // diagonals, the one whose worse triangle lies nearer the polygon's normal.
    const double across02 = std::min(Agreement(q[0], q[1], q[2], normal), Agreement(q[0], q[2], q[3], normal));
    const double across13 = std::min(Agreement(q[0], q[1], q[3], normal), Agreement(q[1], q[2], q[3], normal));
    if (across02 >= across13) {
        out.insert(out.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    } else {
        out.insert(out.end(), {first, first + 1, first + 3, first + 1, first + 2, first + 3});
    }
}

bool PolygonCutter::TessellateProjected(int32_t count, int32_t first, std::vector<int32_t>& out) {
    _cornerAt.clear();
    for (int32_t i = 0; i < count; ++i) {
        _cornerAt[PointKey(_points[static_cast<size_t>(i) * 2], _points[static_cast<size_t>(i) * 2 + 1])] = first + i;
    }
    std::unique_ptr<Tessellator> tess = Tessellator::create();
    if (!tess) return false;
    tess->addContour(_points.data(), count);
    if (tess->tessellate() != 1) {
        Tessellator::destroy(std::move(tess));
        return false;
    }
    const float* vertices = tess->outputVertices();
    const int* elements = tess->outputElements();
    for (int t = 0; t < tess->outputElementCount(); ++t) {
        int32_t found[3] = {-1, -1, -1};
        bool complete = true;
        for (int k = 0; k < 3 && complete; ++k) {
            const int vertex = elements[t * 3 + k];
            complete = vertex >= 0 && vertex < tess->outputVertexCount();
            if (!complete) break;
            const auto at = _cornerAt.find(PointKey(vertices[vertex * 2], vertices[vertex * 2 + 1]));
            complete = at != _cornerAt.end();
            if (complete) found[k] = at->second;
        }
        if (complete) out.insert(out.end(), {found[0], found[1], found[2]});
    }
    Tessellator::destroy(std::move(tess));
    return true;
}

}  // namespace fbx
