/*
 * Holds a shape's segments in two parallel lists and turns the working list into points. Adding a
 * segment stores the original and a rebuilt copy; flattening passes one contour through the copies
 * in order, so each segment can see the points before it. The points gather in contourPoints in
 * double precision and are returned as floats.
 */
#include "util/vectorengine/path.h"

#include "util/log/exit_msg.h"
#include "util/vectorengine/contour.h"

namespace Vectors {

namespace {

// The type tag picks the case and the cast confirms the class; if they disagree the result is
// null, which the caller must handle.
std::unique_ptr<Segment> copySegment(const Segment& segment) {
    switch (segment.type) {
        case SegmentTypeMove:
        case SegmentTypeLine:
            if (const auto* single = dynamic_cast<const SegmentPoint*>(&segment)) {
                // Moves and lines share the SegmentPoint base, so the tag alone decides which of
                // them is built.
                if (segment.type == SegmentTypeMove) {
                    return std::make_unique<SegmentMove>(single->point);
                }
                return std::make_unique<SegmentLine>(single->point);
            }
            break;
        case SegmentTypeCubic:
        case SegmentTypeSmoothCubic:
            if (const auto* cubic = dynamic_cast<const SegmentCubic*>(&segment)) {
                // Smooth cubics use the same class, so the tag is passed on to keep the two kinds
                // apart.
                return std::make_unique<SegmentCubic>(cubic->type, cubic->control1, cubic->control2, cubic->end,
                                                      cubic->flatness, cubic->minDepth);
            }
            break;
        case SegmentTypeClose:
            if (dynamic_cast<const SegmentClose*>(&segment) != nullptr) {
                return std::make_unique<SegmentClose>();
            }
            break;
    }
    return nullptr;
}

}  // namespace

Path::Path(bool stroke, bool fill, const glm::vec3& stroke_color, const glm::vec3& fill_color, float stroke_width)
    : hasStroke(stroke), hasFill(fill), strokeColor(stroke_color), fillColor(fill_color),
      strokeWidth(stroke_width) {}

void Path::addSegment(std::unique_ptr<Segment> segment) {
    std::unique_ptr<Segment> copy = segment ? copySegment(*segment) : nullptr;
    // A null segment ends up here as well. Checking before either push keeps the two lists in
    // step.
    if (!copy) {
        ExitMsg(__FILE__, __LINE__, "Invalid segment type for copy constructor!");
    }
    sourceSegments.push_back(std::move(segment));
    workingSegments.push_back(std::move(copy));
}

std::vector<glm::vec3> Path::flatten(float maxStep) {
    std::vector<glm::vec3> result;
    if (workingSegments.empty()) {
        return result;
    }
    // The move goes into the working list only, so from then on its indices run one ahead of
    // sourceSegments. A later call finds it in front and adds no second one.
    if (workingSegments.front()->type != SegmentTypeMove) {
        workingSegments.insert(workingSegments.begin(), std::make_unique<SegmentMove>(glm::vec3(0.0f)));
    }
    // The contour writes straight into contourPoints, so points of earlier calls take part in the
    // duplicate search and are returned again.
    Contour contour(contourPoints);
    for (const std::unique_ptr<Segment>& segment : workingSegments) {
        segment->appendToContour(contour, static_cast<double>(maxStep));
    }
    result.reserve(contour.pointCount());
    for (size_t i = 0; i < contour.pointCount(); ++i) {
        result.emplace_back(contour.point(i));
    }
    return result;
}

}  // namespace Vectors
