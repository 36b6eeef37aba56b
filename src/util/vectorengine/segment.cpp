/*
 * Flattens path segments into contour points, and blends, bounds and shifts their control points.
 * Segments must be appended in path order: a curve starts from the contour's last point, a move
 * records where a new contour begins, and a close reads that index back to return there. A
 * positive maxStep asks for extra points along the way, which the curve and the close handle in
 * branches of their own.
 */
#include "util/vectorengine/segment.h"

#include <stdexcept>

#include "util/vectorengine/contour.h"

namespace Vectors {

namespace {

glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t) noexcept {
    return (1.0f - t) * a + t * b;
}

// The pointer form of dynamic_cast yields null for a wrong class, which becomes an exception here.
// Kind may be a base class: with SegmentPoint, a move and a line pass as the same kind.
template <typename Kind>
const Kind& sameKind(const Segment& segment) {
    const Kind* kind = dynamic_cast<const Kind*>(&segment);
    if (kind == nullptr) {
        throw std::invalid_argument("Vectors::Segment::lerp between segments of different kinds");
    }
    return *kind;
}

void growBy(const glm::vec3& p, float& minX, float& minY, float& maxX, float& maxY) noexcept {
    if (p.x < minX) minX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.x > maxX) maxX = p.x;
    if (p.y > maxY) maxY = p.y;
}

}  // namespace

void SegmentPoint::lerp(const Segment& a, const Segment& b, float t) {
    point = mix(sameKind<SegmentPoint>(a).point, sameKind<SegmentPoint>(b).point, t);
}

void SegmentPoint::growBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    growBy(point, minX, minY, maxX, maxY);
}

void SegmentPoint::collapseY(float level, float from, float to) {
    blendYTowards(point, level, from, to);
}

// The pointers lead into this segment and are valid only while it lives.
std::vector<glm::vec3*> SegmentPoint::controlPoints() {
    return {&point};
}

void SegmentMove::appendToContour(Contour& contour, double) {
    // The index counts coordinates, not points, and is taken before the point is added: after four
    // points of x, y and z it is 12.
    contour.starts.push_back(contour.points.size());
    // A move never fills the gap from the previous contour.
    addContourPoint(contour, point.x, point.y, -1.0);
}

void SegmentLine::appendToContour(Contour& contour, double maxStep) {
    addContourPoint(contour, point.x, point.y, maxStep);
}

void SegmentCubic::appendToContour(Contour& contour, double maxStep) {
    // A curve with nothing before it starts at the origin, so that lastPoint has a point to
    // return.
    if (contour.pointCount() == 0) {
        contour.append(glm::dvec3(0.0));
    }
    const glm::dvec3 last = contour.lastPoint();
    const glm::vec2 start(static_cast<float>(last.x), static_cast<float>(last.y));
    if (type == SegmentTypeSmoothCubic) {
        // The curve's own start serves as its first control point. It is stored in the segment,
        // replacing the x and y that the reader or lerp put there.
        control1 = glm::vec3(start, control1.z);
    }
    std::vector<glm::vec2> pieces;
    if (maxStep > 0.0) {
        pieces.push_back(start);
    }
    subdivideCubic(pieces, minDepth, flatness, start, glm::vec2(control1), glm::vec2(control2), glm::vec2(end));
    if (maxStep > 0.0) {
        for (const glm::vec2& p : pieces) {
            addContourPoint(contour, p.x, p.y, maxStep);
        }
    } else if (!pieces.empty()) {
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            contour.append(glm::dvec3(pieces[i].x, pieces[i].y, 0.0));
        }
        // Only the piece the next segment starts from is kept apart from earlier points.
        double x = pieces.back().x;
        double y = pieces.back().y;
        if (contour.contains(x, y)) {
            contour.displace(x, y);
        }
        contour.append(glm::dvec3(x, y, 0.0));
    }
    // The curve ends on its own end point, not on the midpoint of its last piece.
    addContourPoint(contour, end.x, end.y, maxStep);
}

void SegmentCubic::lerp(const Segment& a, const Segment& b, float t) {
    const SegmentCubic& from = sameKind<SegmentCubic>(a);
    const SegmentCubic& to = sameKind<SegmentCubic>(b);
    control1 = mix(from.control1, to.control1, t);
    control2 = mix(from.control2, to.control2, t);
    end = mix(from.end, to.end, t);
}

void SegmentCubic::growBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    growBy(end, minX, minY, maxX, maxY);
}

void SegmentCubic::collapseY(float level, float from, float to) {
    blendYTowards(control1, level, from, to);
    blendYTowards(control2, level, from, to);
    blendYTowards(end, level, from, to);
}

std::vector<glm::vec3*> SegmentCubic::controlPoints() {
    return {&control1, &control2, &end};
}

void SegmentClose::appendToContour(Contour& contour, double maxStep) {
    if (contour.pointCount() == 0) {
        return;
    }
    const size_t start = contour.starts.empty() ? 0 : contour.starts.back();
    // The closing point lies 1e-7 beside the contour's start in x and y, so the two differ. The
    // sum is made in double, where 100 + 1e-7 is still distinct from 100.
    const double offset = static_cast<double>(1e-7f);
    const glm::dvec3 first(contour.points[start] + offset, contour.points[start + 1] + offset,
                           contour.points[start + 2]);
    if (maxStep > 0.0) {
        addSubdivisionPoints(contour, first, maxStep);
    }
    contour.append(first);
}

}  // namespace Vectors
