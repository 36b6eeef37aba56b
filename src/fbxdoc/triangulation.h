// Triangulation of one polygon of a geometry's partition, without allocating: a fan for convex (or
// degenerate) polygons, ear clipping for concave ones of at most 128 corners.
//
//   int32_t out[3 * (polygon.vertex_count - 2)];
//   int32_t n = fbxdoc::triangulate(data, polygon, out);   // n / 3 triangles of polygon-vertex indices
//
// Entries are polygon-vertex indices (positions in the index list), first..first+count-1. The
// result is 0 for fewer than three corners, for a concave polygon of more than 128 corners, and for
// a polygon whose corners lie outside the index list or name vertices that do not exist.
#pragma once

#include <cstdint>

#include "fbxdoc/geometry.h"

namespace fbxdoc {

inline constexpr int32_t max_ear_clipping_corners = 128;

bool isPolygonConvex(const GeometryData& data, const Polygon& polygon);
int32_t triangulate(const GeometryData& data, const Polygon& polygon, int32_t* out);

}  // namespace fbxdoc
