// After the sweep: every inside face is cut into triangles, then the triangles and the vertices
// they use are numbered and written out.
#pragma once

#include <vector>

#include "tessellator/tess_mesh.h"

// Triangulates every face marked inside; the triangles cut off are not visited again.
void tessTriangulateInterior(TessMesh& mesh);

// Numbers the vertices of inside faces in order of first use and writes two floats (x, y of the
// input position) per vertex and three vertex numbers per inside face (-1 for a missing corner).
struct TessOutput {
    std::vector<float> vertices;
    std::vector<int> elements;
    int vertexCount = 0;
    int elementCount = 0;
};
TessOutput tessWriteTriangles(TessMesh& mesh);
