/*
 * Fits a plane to the mesh's vertices and flattens them into it by dropping one coordinate.
 * tessComputeNormal() supplies a normal of arbitrary length and sign; tessProjectMesh() uses its
 * longest axis to choose the coordinate, then settles the orientation from the contours' signed
 * area. It has to run before the sweep, which works on sx and sy and places its sentinels from the
 * returned bounds.
 */
#include "tessellator/tess_projection.h"

#include <cmath>

// Signs are ignored: (2, -3, 3) gives 1, since the later 3 is not strictly larger in magnitude.
int tessLongAxis(const float v[3]) noexcept {
    int axis = 0;
    if (std::fabs(v[1]) > std::fabs(v[0])) {
        axis = 1;
    }
    if (std::fabs(v[2]) > std::fabs(v[axis])) {
        axis = 2;
    }
    return axis;
}

void tessComputeNormal(const TessMesh& mesh, float normal[3]) noexcept {
    const TessVertex* head = &mesh.vertexHead();
    const TessVertex* first = head->next;
    normal[0] = 0.0f;
    normal[1] = 0.0f;
    normal[2] = 1.0f;
    if (first == head) {
        return;
    }
    float minValue[3];
    float maxValue[3];
    const TessVertex* minVertex[3];
    const TessVertex* maxVertex[3];
    for (int i = 0; i < 3; ++i) {
        minValue[i] = maxValue[i] = first->position[i];
        minVertex[i] = maxVertex[i] = first;
    }
    for (const TessVertex* v = first; v != head; v = v->next) {
        for (int i = 0; i < 3; ++i) {
            const float c = v->position[i];
            if (c < minValue[i]) {
                minValue[i] = c;
                minVertex[i] = v;
            }
            if (c > maxValue[i]) {
                maxValue[i] = c;
                maxVertex[i] = v;
            }
        }
    }
    // The axis of largest extent; a later axis must be strictly larger to win.
    int axis = 0;
    if (maxValue[1] - minValue[1] > maxValue[0] - minValue[0]) {
        axis = 1;
    }
    if (maxValue[2] - minValue[2] > maxValue[axis] - minValue[axis]) {
        axis = 2;
    }
    if (!(minValue[axis] < maxValue[axis])) {
        return;  // every vertex at one point
    }

    // The largest cross product of the long diagonal with the vertices picks the plane.
    const TessVertex* a = minVertex[axis];
    const TessVertex* b = maxVertex[axis];
    const float d1[3] = {a->position[0] - b->position[0], a->position[1] - b->position[1],
                         a->position[2] - b->position[2]};
    float maxLength2 = 0.0f;
    for (const TessVertex* v = first; v != head; v = v->next) {
        const float d2[3] = {v->position[0] - b->position[0], v->position[1] - b->position[1],
                             v->position[2] - b->position[2]};
        const float n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                            d1[0] * d2[1] - d1[1] * d2[0]};
        // The squared length grows with the vertex's distance from the line through a and b, so
        // the farthest vertex defines the plane, which keeps nearly collinear points from deciding
        // it.
        const float length2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        if (length2 > maxLength2) {
            maxLength2 = length2;
            normal[0] = n[0];
            normal[1] = n[1];
            normal[2] = n[2];
        }
    }
    if (!(maxLength2 > 0.0f)) {
        // All on one line: any plane through it does.
        normal[0] = normal[1] = normal[2] = 0.0f;
        normal[tessLongAxis(d1)] = 1.0f;
    }
}

TessPlane tessProjectMesh(TessMesh& mesh) noexcept {
    TessPlane plane;
    float normal[3];
    tessComputeNormal(mesh, normal);

    // Dropping the normal's longest axis keeps the flattened polygon from collapsing to a line.
    // For normal (0, 0, 5), i is 2, so sx = x and sy = y; for (0, 0, -5), sy = -y.
    const int i = tessLongAxis(normal);
    plane.sxAxis[i] = 0.0f;
    plane.sxAxis[(i + 1) % 3] = 1.0f;
    plane.sxAxis[(i + 2) % 3] = 0.0f;
    plane.syAxis[i] = 0.0f;
    plane.syAxis[(i + 1) % 3] = 0.0f;
    plane.syAxis[(i + 2) % 3] = normal[i] > 0.0f ? 1.0f : -1.0f;

    TessVertex* head = &mesh.vertexHead();
    for (TessVertex* v = head->next; v != head; v = v->next) {
        v->sx = v->position[0] * plane.sxAxis[0] + v->position[1] * plane.sxAxis[1] + v->position[2] * plane.sxAxis[2];
        v->sy = v->position[0] * plane.syAxis[0] + v->position[1] * plane.syAxis[1] + v->position[2] * plane.syAxis[2];
    }

    // Twice the signed area of the contours in input order: turn the plane over when negative.
    float area = 0.0f;
    const TessFace* faceHead = &mesh.faceHead();
    for (const TessFace* f = faceHead->next; f != faceHead; f = f->next) {
        const TessHalfEdge* start = f->edge;
        // An edge's two halves contribute opposite terms, so summing the loops on both sides would
        // cancel to zero. Only the face's first half-edge is tested, and its sign stands for the
        // whole loop.
        if (start->winding <= 0) {
            continue;
        }
        const TessHalfEdge* e = start;
        do {
            // Positive for a counter-clockwise loop: for the square (0,0), (1,0), (1,1), (0,1)
            // only the top edge counts, (1 - 0) * (1 + 1) = 2, twice the area.
            area += (e->origin->sx - e->dest()->sx) * (e->origin->sy + e->dest()->sy);
            e = e->leftNext;
        } while (e != start);
    }
    if (area < 0.0f) {
        for (TessVertex* v = head->next; v != head; v = v->next) {
            v->sy = -v->sy;
        }
        // The axis turns with the vertices, so syAxis still maps a position to its sy.
        for (float& component : plane.syAxis) {
            component = -component;
        }
    }

    TessVertex* first = head->next;
    // Measured after the possible flip, which would swap and negate the sy limits: 1 to 4 becomes
    // -4 to -1. An empty mesh keeps the zero bounds.
    if (first != head) {
        plane.bounds[0] = plane.bounds[2] = first->sx;
        plane.bounds[1] = plane.bounds[3] = first->sy;
        for (const TessVertex* v = first->next; v != head; v = v->next) {
            if (v->sx < plane.bounds[0]) {
                plane.bounds[0] = v->sx;
            }
            if (v->sx > plane.bounds[2]) {
                plane.bounds[2] = v->sx;
            }
            if (v->sy < plane.bounds[1]) {
                plane.bounds[1] = v->sy;
            }
            if (v->sy > plane.bounds[3]) {
                plane.bounds[3] = v->sy;
            }
        }
    }
    return plane;
}
