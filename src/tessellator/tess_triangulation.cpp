#include "tessellator/tess_triangulation.h"

#include "tessellator/tess_geom.h"

void TessMesh::triangulateMonotoneFace(TessFace* face) {
    // Walk to the rightmost vertex: up then goes strictly left and lo is the edge before it.
    TessHalfEdge* up = face->edge;
    int loopLength = 0;
    const TessHalfEdge* e = up;
    do {
        ++loopLength;
        e = e->leftNext;
    } while (e != up);
    // A loop whose vertices all share one position has no rightmost vertex.
    for (int steps = 0; tessBefore(up->dest(), up->origin); ++steps) {
        if (steps == loopLength) {
            throw TessMeshInvariantError("triangulation: a face loop has no right-going edge");
        }
        up = up->leftPrev();
    }
    for (int steps = 0; tessBefore(up->origin, up->dest()); ++steps) {
        if (steps == loopLength) {
            throw TessMeshInvariantError("triangulation: a face loop has no left-going edge");
        }
        up = up->leftNext;
    }
    TessHalfEdge* lo = up->leftPrev();

    // Sweep leftwards along both chains, cutting off every convex corner behind the front.
    while (up->leftNext != lo) {
        if (tessBefore(up->dest(), lo->origin)) {
            // The upper chain reaches further left: work on the lower chain.
            while (lo->leftNext != up &&
                   (tessGoesLeft(lo->leftNext) || tessSideOf(lo->origin, lo->dest(), lo->leftNext->dest()) <= 0.0f)) {
                lo = connect(lo->leftNext, lo)->twin;
            }
            lo = lo->leftPrev();
        } else {
            while (lo->leftNext != up &&
                   (tessGoesRight(up->leftPrev()) || tessSideOf(up->dest(), up->origin, up->leftPrev()->origin) >= 0.0f)) {
                up = connect(up, up->leftPrev())->twin;
            }
            up = up->leftNext;
        }
    }
    // The rest is a fan from the leftmost vertex.
    while (lo->leftNext->leftNext != up) {
        lo = connect(lo->leftNext, lo)->twin;
    }
}

void tessTriangulateInterior(TessMesh& mesh) {
    TessFace* head = &mesh.faceHead();
    TessFace* next = nullptr;
    for (TessFace* f = head->next; f != head; f = next) {
        // New faces go in before the one split, so the successor is read first and never a triangle.
        next = f->next;
        if (f->inside) {
            mesh.triangulateMonotoneFace(f);
        }
    }
}

TessOutput tessWriteTriangles(TessMesh& mesh) {
    TessOutput output;
    TessVertex* vertexHead = &mesh.vertexHead();
    for (TessVertex* v = vertexHead->next; v != vertexHead; v = v->next) {
        v->outputIndex = -1;
    }

    TessFace* faceHead = &mesh.faceHead();
    int vertexNumber = 0;
    int faceNumber = 0;
    for (TessFace* f = faceHead->next; f != faceHead; f = f->next) {
        f->outputIndex = -1;
        if (!f->inside) {
            continue;
        }
        const TessHalfEdge* e = f->edge;
        do {
            TessVertex* v = e->origin;
            if (v->outputIndex == -1) {
                v->outputIndex = vertexNumber++;
            }
            e = e->leftNext;
        } while (e != f->edge);
        f->outputIndex = faceNumber++;
    }

    tess::tessAllocate();
    output.elements.assign(static_cast<std::size_t>(faceNumber) * 3, -1);
    tess::tessAllocate();
    output.vertices.assign(static_cast<std::size_t>(vertexNumber) * 2, 0.0f);
    output.elementCount = faceNumber;
    output.vertexCount = vertexNumber;

    for (const TessVertex* v = vertexHead->next; v != vertexHead; v = v->next) {
        if (v->outputIndex != -1) {
            const auto at = static_cast<std::size_t>(v->outputIndex) * 2;
            output.vertices[at] = v->position[0];
            output.vertices[at + 1] = v->position[1];
        }
    }
    for (const TessFace* f = faceHead->next; f != faceHead; f = f->next) {
        if (!f->inside) {
            continue;
        }
        // Corners beyond three cannot be stored; every inside face is a triangle after the cut.
        auto* corner = &output.elements[static_cast<std::size_t>(f->outputIndex) * 3];
        const TessHalfEdge* e = f->edge;
        int corners = 0;
        do {
            if (corners < 3) {
                corner[corners] = e->origin->outputIndex;
            }
            ++corners;
            e = e->leftNext;
        } while (e != f->edge);
#ifdef BRV_TESS_CHECKED
        if (corners != 3) {
            throw TessMeshInvariantError("output: an inside face is not a triangle");
        }
#endif
    }
    return output;
}
