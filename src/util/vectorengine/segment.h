// The segments of a vector path: move, line, cubic Bezier (plain or smooth) and close.
//
// A path (path.h) keeps the segments as read and a working copy that flattening walks; each
// segment appends its points to the path's contour through appendToContour (contour.h).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace Vectors {

struct Contour;

enum SegmentType : int32_t {
    SegmentTypeMove = 0,
    SegmentTypeLine = 1,
    SegmentTypeCubic = 2,
    SegmentTypeSmoothCubic = 3,  // first control point taken from the contour when flattened
    SegmentTypeClose = 4,
};

class Segment {
public:
    explicit Segment(SegmentType segmentType) noexcept : type(segmentType) {}
    virtual ~Segment() = default;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    // Appends the segment's points to the contour; maxStep > 0 fills straight gaps every maxStep.
    virtual void appendToContour(Contour& contour, double maxStep) = 0;
    // Sets this segment's points to (1 - t) a + t b. a and b must be of this segment's class
    // (std::invalid_argument otherwise).
    virtual void lerp(const Segment& a, const Segment& b, float t) = 0;
    // Widens the box by the segment's end point.
    virtual void growBounds(float& minX, float& minY, float& maxX, float& maxY) const = 0;
    // Moves every point's y towards level by its x (blendYTowards in contour.h).
    virtual void collapseY(float level, float from, float to) = 0;
    // The segment's points, in order.
    virtual std::vector<glm::vec3*> controlPoints() = 0;

    SegmentType type;
};

// Move and line: one point.
class SegmentPoint : public Segment {
public:
    SegmentPoint(SegmentType segmentType, const glm::vec3& at) noexcept : Segment(segmentType), point(at) {}

    void lerp(const Segment& a, const Segment& b, float t) override;
    void growBounds(float& minX, float& minY, float& maxX, float& maxY) const override;
    void collapseY(float level, float from, float to) override;
    std::vector<glm::vec3*> controlPoints() override;

    glm::vec3 point;
};

class SegmentMove final : public SegmentPoint {
public:
    explicit SegmentMove(const glm::vec3& at) noexcept : SegmentPoint(SegmentTypeMove, at) {}
    void appendToContour(Contour& contour, double maxStep) override;
};

class SegmentLine final : public SegmentPoint {
public:
    explicit SegmentLine(const glm::vec3& at) noexcept : SegmentPoint(SegmentTypeLine, at) {}
    void appendToContour(Contour& contour, double maxStep) override;
};

class SegmentCubic final : public Segment {
public:
    static constexpr float kDefaultFlatness = 0.2f;
    static constexpr int32_t kDefaultMinDepth = 3;

    // type is SegmentTypeCubic or SegmentTypeSmoothCubic.
    SegmentCubic(SegmentType cubicType, const glm::vec3& firstControl, const glm::vec3& secondControl,
                 const glm::vec3& endPoint, float curveFlatness = kDefaultFlatness,
                 int32_t minimumDepth = kDefaultMinDepth) noexcept
        : Segment(cubicType), control1(firstControl), control2(secondControl), end(endPoint),
          flatness(curveFlatness), minDepth(minimumDepth) {}

    void appendToContour(Contour& contour, double maxStep) override;
    void lerp(const Segment& a, const Segment& b, float t) override;
    void growBounds(float& minX, float& minY, float& maxX, float& maxY) const override;
    void collapseY(float level, float from, float to) override;
    std::vector<glm::vec3*> controlPoints() override;

    glm::vec3 control1;
    glm::vec3 control2;
    glm::vec3 end;
    float flatness;
    int32_t minDepth;
};

class SegmentClose final : public Segment {
public:
    SegmentClose() noexcept : Segment(SegmentTypeClose) {}

    void appendToContour(Contour& contour, double maxStep) override;
    void lerp(const Segment&, const Segment&, float) override {}
    void growBounds(float&, float&, float&, float&) const override {}
    void collapseY(float, float, float) override {}
    std::vector<glm::vec3*> controlPoints() override { return {}; }
};

}  // namespace Vectors
