// The sweep plane: the tessellator finds the polygon's plane itself and maps every vertex to sweep
// coordinates (sx, sy) in it, turned so that the contour runs counter-clockwise in the plane.
// For points with z = 0 that do not all lie on one line, sx = x and sy = y or -y.
#pragma once

#include "tessellator/tess_mesh.h"

struct TessPlane {
    float sxAxis[3] = {0.0f, 0.0f, 0.0f};
    float syAxis[3] = {0.0f, 0.0f, 0.0f};
    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // sx min, sy min, sx max, sy max
};

// The index of the component of largest magnitude (x on ties, then y).
int tessLongAxis(const float v[3]) noexcept;

// A normal of the plane through the mesh's vertices; (0, 0, 1) when they all lie at one point and
// along the long axis of their line when they all lie on one line.
void tessComputeNormal(const TessMesh& mesh, float normal[3]) noexcept;

// Computes the plane, writes every vertex's sx and sy, orients the plane and returns it with the
// bounds of all vertices.
TessPlane tessProjectMesh(TessMesh& mesh) noexcept;
