/*
 * Supplies what the tessellator's tests need: test polygons, a wrapper that runs one contour
 * through the tessellator, and independent geometry to judge the result. A test can compare
 * insideOddRule on the polygon with insideTriangulation on the output at the same point, and use
 * distanceToEdges to leave out points too near an edge to decide. Areas are computed in double
 * from float points, and their sign gives the winding.
 */
#include "polygon_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/core.h>

#include "tessellator/tessellator.h"

Triangulation tessellatePolygon(const Polygon& polygon) {
    Triangulation out;
    std::unique_ptr<Tessellator> tess = Tessellator::create();
    if (!tess) {
        return out;
    }
    std::vector<float> flat;
    for (const Point& p : polygon) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    // The count is in points, not floats: `flat` holds two values for each.
    tess->addContour(flat.data(), static_cast<int>(polygon.size()));
    out.result = tess->tessellate();
    // With any other result the vertices and elements are not filled in.
    if (out.result == 1) {
        for (int i = 0; i < tess->outputVertexCount(); ++i) {
            out.vertices.push_back(Point{tess->outputVertices()[2 * i], tess->outputVertices()[2 * i + 1]});
        }
        // Three indices per triangle, copied before the tessellator that holds them is destroyed.
        out.elements.assign(tess->outputElements(), tess->outputElements() + 3 * tess->outputElementCount());
    }
    Tessellator::destroy(std::move(tess));
    return out;
}

// The shoelace sum, positive for counter-clockwise order with y upwards. The square (0,0), (1,0),
// (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, twice its area of 1. An empty polygon gives 0.
double twiceSignedArea(const Polygon& polygon) {
    double sum = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

// Cross product of the edges from `a`: (0,0), (4,0), (0,3) gives 4 * 3 - 0 = 12 for an area of 6,
// and -12 with two corners swapped.
double twiceSignedArea(Point a, Point b, Point c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
}

// Counts the edges crossed by a ray going right from the point; an odd number means inside. For an
// empty polygon `j` wraps round, but the loop never runs.
bool insideOddRule(const Polygon& polygon, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double xi = polygon[i].x, yi = polygon[i].y, xj = polygon[j].x, yj = polygon[j].y;
        // Comparing with > at both ends counts a corner lying exactly on the ray's height
        // consistently, and skips horizontal edges, so yj - yi cannot be zero in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

// Projects the point onto each edge and keeps the shortest distance. For the edge (0,0)-(4,0) and
// the point (7,4), t = 28 / 16 = 1.75 is clamped to 1, and the distance to (4,0) is 5. An empty
// polygon returns 1e300.
double distanceToEdges(const Polygon& polygon, double x, double y) {
    double best = 1e300;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const double ax = polygon[i].x, ay = polygon[i].y;
        const double bx = polygon[(i + 1) % polygon.size()].x, by = polygon[(i + 1) % polygon.size()].y;
        const double dx = bx - ax, dy = by - ay;
        const double length2 = dx * dx + dy * dy;
        // Two equal neighbouring points make an edge of length 0; t = 0 then measures to that
        // point instead of dividing by zero.
        double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return best;
}

bool insideTriangulation(const Triangulation& t, double x, double y) {
    const Point p{static_cast<float>(x), static_cast<float>(y)};
    for (int i = 0; i < t.triangleCount(); ++i) {
        const Point a = t.corner(i, 0), b = t.corner(i, 1), c = t.corner(i, 2);
        if (twiceSignedArea(a, b, c) == 0.0) {
            continue;  // a flat triangle covers nothing
        }
        const double d1 = twiceSignedArea(a, b, p), d2 = twiceSignedArea(b, c, p), d3 = twiceSignedArea(c, a, p);
        const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
        // Only mixed signs mean outside, so either winding is accepted and a point on an edge,
        // where a value is 0, counts as covered.
        if (!(hasNegative && hasPositive)) {
            return true;
        }
    }
    return false;
}

// Starts at (cx + radius, cy); `clockwise` negates the angles. The first point is not repeated at
// the end.
Polygon regularPolygon(int n, float radius, float cx, float cy, bool clockwise) {
    Polygon polygon;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / n * (clockwise ? -1.0 : 1.0);
        polygon.push_back(Point{cx + radius * static_cast<float>(std::cos(angle)),
                                cy + radius * static_cast<float>(std::sin(angle))});
    }
    return polygon;
}

// Five points make ten corners, 36 degrees apart, with even ones on the outer radius and odd ones
// on the inner.
Polygon starPolygon(int points, float outer, float inner) {
    Polygon polygon;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = std::numbers::pi * i / points;
        const float r = (i % 2 == 0) ? outer : inner;
        polygon.push_back(Point{r * static_cast<float>(std::cos(angle)), r * static_cast<float>(std::sin(angle))});
    }
    return polygon;
}

Polygon combPolygon(int teeth, float toothWidth, float toothHeight) {
    // A bar along the bottom with `teeth` teeth standing on it, gaps as wide as the teeth.
    Polygon polygon;
    // n teeth have n - 1 gaps between them: 3 teeth of width 2 give 2 * 5 = 10.
    const float width = toothWidth * static_cast<float>(2 * teeth - 1);
    polygon.push_back(Point{0.0f, 0.0f});
    polygon.push_back(Point{width, 0.0f});
    // Goes from right to left along the top to keep the outline counter-clockwise. With 3 teeth of
    // width 2 the left sides are at 8, 4 and 0, and the polygon has 2 + 6 + 4 = 12 points.
    for (int i = teeth - 1; i >= 0; --i) {
        const float left = toothWidth * static_cast<float>(2 * i);
        polygon.push_back(Point{left + toothWidth, toothHeight + 1.0f});
        polygon.push_back(Point{left, toothHeight + 1.0f});
        if (i > 0) {
            polygon.push_back(Point{left, 1.0f});
            polygon.push_back(Point{left - toothWidth, 1.0f});
        }
    }
    // The first tooth's left side ends at (0, toothHeight + 1) and runs straight down to the start.
    return polygon;
}

Polygon spiralPolygon(int segments, float width) {
    // A band along an Archimedean spiral: the outer side outwards, then the inner side back in.
    // Steps shrink as the radius grows so that no chord cuts into the neighbouring turn.
    const double turnGap = 3.0 * width;  // distance between neighbouring turns of the centre line
    Polygon outerSide;
    Polygon innerSide;
    // Starting after one full turn makes the first radius 3 * width, so the inner side begins at
    // 2.5 * width and stays clear of the centre.
    double angle = 2.0 * std::numbers::pi;
    for (int i = 0; i <= segments; ++i) {
        const double r = turnGap * angle / (2.0 * std::numbers::pi);
        outerSide.push_back(Point{static_cast<float>((r + width / 2) * std::cos(angle)),
                                  static_cast<float>((r + width / 2) * std::sin(angle))});
        innerSide.push_back(Point{static_cast<float>((r - width / 2) * std::cos(angle)),
                                  static_cast<float>((r - width / 2) * std::sin(angle))});
        // The step stays at 0.2 until r passes 10 * width; from there on it is an arc of 2 *
        // width.
        angle += std::min(0.2, 2.0 * width / r);
    }
    Polygon polygon = outerSide;
    // The inner side is added backwards so that the outline closes round the band instead of
    // crossing it.
    polygon.insert(polygon.end(), innerSide.rbegin(), innerSide.rend());
    return polygon;
}

// Needs 0 < notch < size to have its inward corner at (notch, notch). Size 4 and notch 1 give an
// area of 16 - 9 = 7.
Polygon lShape(float size, float notch) {
    return Polygon{{0, 0}, {size, 0}, {size, notch}, {notch, notch}, {notch, size}, {0, size}};
}

// Uses its own generator so that a seed gives the same polygon with every standard library. Points
// may repeat and edges may cross; gridSize must be above zero because it is the divisor.
Polygon randomPolygon(uint32_t seed, int n, int gridSize) {
    Polygon polygon;
    uint32_t state = seed;
    auto next = [&state]() {
        // Unsigned overflow wraps by definition. Seed 1 gives the state 2745024, whose upper bits
        // are 41, so a grid of 10 makes the first x equal to 1.
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7fff;
    };
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<float>(next() % static_cast<uint32_t>(gridSize));
        const auto y = static_cast<float>(next() % static_cast<uint32_t>(gridSize));
        polygon.push_back(Point{x, y});
    }
    return polygon;
}

// Works on its own copy; reversing the order flips the sign of twiceSignedArea.
Polygon reversed(Polygon polygon) {
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

std::string describe(const Polygon& polygon) {
    std::string text;
    for (const Point& p : polygon) {
        // fmt prints the shortest digits that read back as the same float, so a polygon can be
        // rebuilt exactly from the text.
        text += fmt::format("({}, {}) ", p.x, p.y);
    }
    return text;
}
