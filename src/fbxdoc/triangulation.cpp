/*
 * Splits a polygon into triangles, given as absolute polygon-vertex indices. Corners are checked
 * once, when a Corners object is built, and positions may be read only if valid() holds. A lone
 * triangle is passed through, a convex polygon becomes a fan from its first corner, and any other
 * has ears clipped against its Newell normal, with a fan for the rest. A polygon of n corners
 * yields either nothing or n - 2 triangles, so `out` needs room for 3 * (n - 2) indices.
 */
#include "fbxdoc/triangulation.h"

namespace fbxdoc {

namespace {

FVec3 sub(const FVec3& a, const FVec3& b) noexcept {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

FVec3 cross(const FVec3& a, const FVec3& b) noexcept {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const FVec3& a, const FVec3& b) noexcept {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Positions of a polygon's corners, checked once: every corner must lie in the index list and name
// an existing vertex.
class Corners {
public:
    Corners(const GeometryData& data, const Polygon& polygon) : view_(data.getPositions()), polygon_(polygon) {
        // The sum is taken in 64 bits, because two large int32_t values could overflow and slip
        // under the bound.
        valid_ = view_.values && polygon.first_vertex >= 0 && polygon.vertex_count >= 0 &&
                 static_cast<int64_t>(polygon.first_vertex) + polygon.vertex_count <= view_.count;
        for (int32_t i = 0; valid_ && i < polygon.vertex_count; ++i) {
            const int32_t v = vertexOf(polygon.first_vertex + i);
            valid_ = v >= 0 && v < view_.values_count;
        }
    }

    bool valid() const noexcept { return valid_; }
    // Position of an absolute polygon-vertex index of the polygon.
    const FVec3& at(int32_t polygon_vertex) const noexcept { return view_.values[vertexOf(polygon_vertex)]; }
    // Position of the polygon's i-th corner (cyclic).
    const FVec3& corner(int32_t i) const noexcept {
        // The remainder of a negative number is negative in C++, hence the second step: in a
        // pentagon corner -1 gives -1, then 4, the last corner. The vertex count must not be zero.
        return at(polygon_.first_vertex + (i % polygon_.vertex_count + polygon_.vertex_count) % polygon_.vertex_count);
    }

private:
    int32_t vertexOf(int32_t polygon_vertex) const noexcept {
        if (!view_.indices) {
            return polygon_vertex;
        }
        // FBX marks the last corner of a polygon by storing the bitwise complement of its index,
        // so -4 stands for vertex 3.
        const int32_t v = view_.indices[polygon_vertex];
        return v < 0 ? ~v : v;
    }

    VertexAttribute view_;
    Polygon polygon_;
    bool valid_ = false;
};

// Sums over all edges, so reflex corners cancel out. The result is not normalised: its length is
// twice the area, and a counter-clockwise unit square in the XY plane gives (0, 0, 2).
FVec3 newellNormal(const Corners& corners, int32_t count) noexcept {
    FVec3 n = {0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        const FVec3& a = corners.corner(i);
        const FVec3& b = corners.corner(i + 1);
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

bool convex(const Corners& corners, int32_t count) noexcept {
    const FVec3 n = newellNormal(corners, count);
    // Without a usable normal no turn can be judged, so the polygon counts as not convex.
    if (dot(n, n) < 1e-6f) {
        return false;
    }
    int sign = 0;
    for (int32_t i = 0; i < count; ++i) {
        const FVec3& c = corners.corner(i);
        // Only agreement between corners matters, not which sign they share. A corner within the
        // tolerance is treated as straight and has no say.
        const float w = dot(cross(sub(corners.corner(i - 1), c), sub(corners.corner(i + 1), c)), n);
        const int s = w > 1e-6f ? 1 : w < -1e-6f ? -1 : 0;
        if (s != 0) {
            if (sign != 0 && s != sign) {
                return false;
            }
            sign = s;
        }
    }
    return true;
}

// A list of n corners gives n - 2 triangles, and fewer than three corners write nothing.
int32_t writeFan(const int32_t* list, int32_t size, int32_t* out) noexcept {
    int32_t written = 0;
    for (int32_t j = 1; j + 1 < size; ++j) {
        out[written++] = list[0];
        out[written++] = list[j];
        out[written++] = list[j + 1];
    }
    return written;
}

}  // namespace

bool isPolygonConvex(const GeometryData& data, const Polygon& polygon) {
    if (polygon.vertex_count < 3) {
        return false;
    }
    // A triangle is convex whatever its positions, so they are not read.
    if (polygon.vertex_count == 3) {
        return true;
    }
    const Corners corners(data, polygon);
    return corners.valid() && convex(corners, polygon.vertex_count);
}

int32_t triangulate(const GeometryData& data, const Polygon& polygon, int32_t* out) {
    const int32_t m = polygon.vertex_count;
    const int32_t first = polygon.first_vertex;
    if (m < 3) {
        return 0;
    }
    const Corners corners(data, polygon);
    if (!corners.valid()) {
        return 0;
    }
    if (m == 3) {
        out[0] = first;
        out[1] = first + 1;
        out[2] = first + 2;
        return 3;
    }
    const bool is_convex = convex(corners, m);
    // The limit is the size of the fixed list below; convex polygons do not use it and may be
    // larger.
    if (!is_convex && m > max_ear_clipping_corners) {
        return 0;
    }
    if (is_convex) {
        int32_t written = 0;
        // For five corners from index 10 this writes 10 11 12, 10 12 13 and 10 13 14.
        for (int32_t k = 0; k + 2 < m; ++k) {
            out[written++] = first;
            out[written++] = first + k + 1;
            out[written++] = first + k + 2;
        }
        return written;
    }

    // Corners not yet cut off, in outline order; only the first `size` entries count.
    int32_t list[max_ear_clipping_corners];
    int32_t size = m;
    for (int32_t i = 0; i < m; ++i) {
        list[i] = first + i;
    }
    // The whole outline decides which way the polygon faces: the first three corners alone point
    // the wrong way whenever the second corner is reflex.
    const FVec3 reference = newellNormal(corners, m);
    // An outline with almost no area has no facing to test ears against, so it is fanned directly.
    if (dot(reference, reference) < 1e-12f) {
        return writeFan(list, size, out);
    }
    int32_t written = 0;
    while (size > 3) {
        bool found = false;
        for (int32_t i = 0; i < size && !found; ++i) {
            const int32_t prev = list[(i + size - 1) % size];
            const int32_t cur = list[i];
            const int32_t next = list[(i + 1) % size];
            const FVec3& p = corners.at(prev);
            const FVec3& c = corners.at(cur);
            const FVec3& n = corners.at(next);
            // A reflex or straight corner is no ear: its triangle would lie outside the outline or
            // have no area.
            if (dot(cross(sub(c, p), sub(n, c)), reference) <= 0) {
                continue;
            }
            bool ear = true;
            for (int32_t j = 0; j < size && ear; ++j) {
                const int32_t other = list[j];
                if (other == prev || other == cur || other == next) {
                    continue;
                }
                const FVec3& q = corners.at(other);
                // A corner inside the candidate triangle or on its edge blocks the cut, since the
                // triangle would then cover ground that is not its own.
                ear = !(dot(cross(sub(c, p), sub(q, p)), reference) >= 0 &&
                        dot(cross(sub(n, c), sub(q, c)), reference) >= 0 &&
                        dot(cross(sub(p, n), sub(q, n)), reference) >= 0);
            }
            if (ear) {
                out[written++] = prev;
                out[written++] = cur;
                out[written++] = next;
                // Closes the gap in order, so that the neighbours of the removed corner become
                // adjacent.
                for (int32_t j = i; j + 1 < size; ++j) {
                    list[j] = list[j + 1];
                }
                --size;
                found = true;
            }
        }
        // A full pass without an ear would repeat forever, so clipping stops and the fan takes
        // what is left.
        if (!found) {
            break;
        }
    }
    // Normally three corners remain and form one last triangle: a pentagon gives two ears and this
    // one, nine indices.
    return written + writeFan(list, size, out + written);
}

}  // namespace fbxdoc
