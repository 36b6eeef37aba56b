// Shared by the tessellator's tests and benchmark: polygon generators, a run of the tessellator
// into plain arrays, and checks of its output against the odd winding rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};
using Polygon = std::vector<Point>;

struct Triangulation {
    int result = 0;
    std::vector<Point> vertices;
    std::vector<int> elements;  // three per triangle
    int triangleCount() const { return static_cast<int>(elements.size() / 3); }
    Point corner(int triangle, int k) const { return vertices[static_cast<std::size_t>(elements[static_cast<std::size_t>(triangle * 3 + k)])]; }
};

// create, addContour, tessellate, copy the outputs, destroy.
Triangulation tessellatePolygon(const Polygon& polygon);

// Twice the signed area (positive counter-clockwise).
double twiceSignedArea(const Polygon& polygon);
double twiceSignedArea(Point a, Point b, Point c);

// Odd winding rule by ray crossing.
bool insideOddRule(const Polygon& polygon, double x, double y);
// Distance from (x, y) to the nearest edge of the polygon.
double distanceToEdges(const Polygon& polygon, double x, double y);
// Whether (x, y) lies in some triangle, strictly or on its boundary.
bool insideTriangulation(const Triangulation& t, double x, double y);

// Generators.
Polygon regularPolygon(int n, float radius, float cx = 0.0f, float cy = 0.0f, bool clockwise = false);
Polygon starPolygon(int points, float outer, float inner);
Polygon combPolygon(int teeth, float toothWidth, float toothHeight);
Polygon spiralPolygon(int turnsSegments, float width);
Polygon lShape(float size, float notch);
Polygon randomPolygon(uint32_t seed, int n, int gridSize);  // any shape, usually self-crossing
Polygon reversed(Polygon polygon);

std::string describe(const Polygon& polygon);
