// Flattening of segments into a contour of points: the building blocks that the segment classes
// use, and the y blend that scenes apply to segment points.
//
// A contour is the list of points (three doubles each) that a path fills when it is flattened. A
// point that would repeat an earlier point of the path exactly is displaced by the next offset of
// a fixed table of eight, so that no two points of a path coincide by accident.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Vectors {

// The eight (x, y) displacements for duplicate points, taken in turn.
inline constexpr std::array<float, 16> kJitterTable = {0.001f, 0.001f,  0.001f,  0.0f,    0.001f, -0.001f,
                                                       0.0f,   -0.001f, -0.001f, -0.001f, -0.001f, 0.0f,
                                                       -0.001f, 0.001f, 0.0f,    0.001f};

// The pieces of a curve are split at most this many times beyond their minimum depth; a piece that
// deep counts as flat, so curves with huge or non-finite coordinates end.
inline constexpr int32_t kMaxExtraCubicDepth = 13;

// A straight gap is filled with at most this many points; a longer fill is an error.
inline constexpr size_t kMaxGapPoints = 1u << 20;

// The flattening state of one path during one flatten call.
struct Contour {
    explicit Contour(std::vector<double>& contourPoints);

    size_t pointCount() const noexcept { return points.size() / 3; }
    glm::dvec3 point(size_t index) const noexcept;
    glm::dvec3 lastPoint() const noexcept { return point(pointCount() - 1); }

    // Whether a stored point has exactly this x and y (z is not compared).
    bool contains(double x, double y) const;
    // Stores a point as it is, without the duplicate search.
    void append(const glm::dvec3& p);
    // Adds the next jitter offset to (x, y) and advances the jitter index.
    void displace(double& x, double& y) noexcept;

    std::vector<double>& points;  // the path's contour points, x y z per point
    std::vector<size_t> starts;   // index into points (in doubles) of each contour's first point
    int32_t jitterIndex = 0;      // index into kJitterTable, even

private:
    struct PointHash {
        size_t operator()(const glm::dvec2& p) const noexcept;
    };
    std::unordered_set<glm::dvec2, PointHash> seen_;
};

// Appends (x, y, 0): displaced when it repeats a stored point, after the gap fill when maxStep > 0.
void addContourPoint(Contour& contour, double x, double y, double maxStep);

// Fills the gap from the last stored point towards p with points every step (never at either end).
// Throws std::runtime_error when the gap would need more than kMaxGapPoints points.
void addSubdivisionPoints(Contour& contour, const glm::dvec3& p, double step);

// Appends the midpoints of the flat pieces of a cubic, in curve order; neither end is emitted.
void subdivideCubic(std::vector<glm::vec2>& out, int32_t depth, float flatness, glm::vec2 p0, glm::vec2 c1,
                    glm::vec2 c2, glm::vec2 p3);

// Moves the point's y towards level over the x range from .. to (either direction).
void blendYTowards(glm::vec3& point, float level, float from, float to) noexcept;

}  // namespace Vectors
