// One shape of a drawing: its fill and stroke style and its segments, flattened into points.
//
//   Vectors::Path path;
//   path.addSegment(std::make_unique<Vectors::SegmentMove>(glm::vec3(0, 0, 0)));
//   path.addSegment(std::make_unique<Vectors::SegmentLine>(glm::vec3(10, 0, 0)));
//   std::vector<glm::vec3> points = path.flatten(4.0f);   // gaps filled every 4 units
//
// The source segments stay as added; flattening walks (and may adjust) the working copies and
// appends to contourPoints, which it does not empty first.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "util/vectorengine/segment.h"

namespace Vectors {

class Path {
public:
    Path() = default;
    Path(bool stroke, bool fill, const glm::vec3& stroke_color, const glm::vec3& fill_color, float stroke_width);

    // Takes the segment into sourceSegments and appends a copy of it to workingSegments. A segment
    // whose type does not match its class, or is outside 0 to 4, is fatal.
    void addSegment(std::unique_ptr<Segment> segment);

    // The contour points of the working segments (a path not starting with a move gains a move to
    // the origin); maxStep > 0 fills straight gaps every maxStep units.
    std::vector<glm::vec3> flatten(float maxStep);

    bool hasStroke = false;
    bool hasFill = false;
    glm::vec3 strokeColor{0.0f};
    glm::vec3 fillColor{0.0f};
    float strokeWidth = 10.0f;
    std::vector<std::unique_ptr<Segment>> workingSegments;
    std::vector<std::unique_ptr<Segment>> sourceSegments;
    std::vector<double> contourPoints;  // x, y, z per point
};

}  // namespace Vectors
