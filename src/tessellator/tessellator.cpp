/*
 * Turns one contour of points into numbered triangles, with the mesh as the working state between
 * the steps. addContour builds a ring of edges in a mesh it creates on first use, and tessellate
 * then projects, sweeps, triangulates and writes out, in that order, since each step relies on
 * what the one before left in the mesh. The two failure flags are never cleared here, so once one
 * is set, later contours are ignored and tessellate returns 0.
 */
#include "tessellator/tessellator.h"

#include <cmath>
#include <new>

#include "tessellator/tess_bucket_pool.h"
#include "tessellator/tess_mesh.h"
#include "tessellator/tess_projection.h"
#include "tessellator/tess_region.h"
#include "tessellator/tess_sweep.h"
#include "tessellator/tess_triangulation.h"

Tessellator::Tessellator() = default;
// Defined here because the header only forward-declares the types its unique_ptr members delete.
Tessellator::~Tessellator() = default;

std::unique_ptr<Tessellator> Tessellator::create() {
    try {
        tess::tessAllocate();
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<Tessellator> tessellator(new Tessellator());
        tessellator->regionPool_ = std::make_unique<TessBucketPool<TessRegion>>("Regions", kRegionsPerBlock);
        return tessellator;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Tessellator::destroy(std::unique_ptr<Tessellator> tessellator) noexcept { tessellator.reset(); }

void Tessellator::addContour(const float* points, int count) {
    if (outOfMemory_ || refusedInput_) {
        return;
    }
    // A null pointer is accepted with a count of 0; that still creates a mesh, but one without
    // edges.
    if (count < 0 || (count > 0 && points == nullptr)) {
        refusedInput_ = 1;
        return;
    }
    // Refuse the whole contour before anything is added: the sweep must never see such values.
    for (int i = 0; i < count * 2; ++i) {
        const float c = points[i];
        // The finite test is needed as well: a NaN compares false with the limit and would pass.
        if (!std::isfinite(c) || std::fabs(c) > kMaxCoordinate) {
            refusedInput_ = 1;
            return;
        }
    }
    try {
        if (!mesh_) {
            mesh_ = TessMesh::create();
        }
        TessHalfEdge* e = nullptr;
        for (int i = 0; i < count; ++i) {
            if (e == nullptr) {
                // One vertex with an edge that loops from it to itself.
                e = mesh_->makeEdge();
                mesh_->splice(e, e->twin);
            } else {
                // Each split puts a new vertex into the ring and the step to leftNext makes it the
                // origin of e. Three points take one loop and two splits, giving three edges that
                // close by themselves.
                mesh_->splitEdge(e);
                e = e->leftNext;
            }
            e->origin->position[0] = points[2 * i];
            e->origin->position[1] = points[2 * i + 1];
            e->origin->position[2] = 0.0f;
            // The twin gets the opposite sign, so crossing the edge one way adds one and crossing
            // back takes it off again.
            e->winding = 1;
            e->twin->winding = -1;
        }
    } catch (const std::bad_alloc&) {
        outOfMemory_ = 1;
    }
}

void Tessellator::projectMesh() {
    const TessPlane plane = tessProjectMesh(*mesh_);
    for (int i = 0; i < 3; ++i) {
        sxAxis_[i] = plane.sxAxis[i];
        syAxis_[i] = plane.syAxis[i];
    }
    for (int i = 0; i < 4; ++i) {
        bounds_[i] = plane.bounds[i];
    }
}

// Must follow projectMesh: the plane is rebuilt from the axes and bounds stored there.
void Tessellator::sweepMesh() {
    TessPlane plane;
    for (int i = 0; i < 3; ++i) {
        plane.sxAxis[i] = sxAxis_[i];
        plane.syAxis[i] = syAxis_[i];
    }
    for (int i = 0; i < 4; ++i) {
        plane.bounds[i] = bounds_[i];
    }
    TessSweep sweep(*mesh_, *regionPool_, plane);
    sweep.run();
}

void Tessellator::writeOutput() {
    try {
        TessOutput output = tessWriteTriangles(*mesh_);
        // Reached only when both arrays were built, so a failed allocation leaves the outputs
        // empty.
        vertices_ = std::move(output.vertices);
        elements_ = std::move(output.elements);
        vertexCount_ = output.vertexCount;
        elementCount_ = output.elementCount;
    } catch (const std::bad_alloc&) {
        outOfMemory_ = 1;
    }
}

int Tessellator::tessellate() {
    // Cleared before the early return, so a failed call never shows an earlier result.
    vertices_ = {};
    vertexCount_ = 0;
    elements_ = {};
    elementCount_ = 0;
    if (!mesh_ || refusedInput_) {
        return 0;
    }
    // The error exit: any failure deep in the sweep or the triangulation unwinds to here. The mesh
    // is then left as it was and goes with the object.
    try {
        projectMesh();
        sweepMesh();
        tessTriangulateInterior(*mesh_);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const TessMeshInvariantError&) {
#ifdef BRV_TESS_CHECKED
        throw;
#else
        return 0;
#endif
    }
    writeOutput();
    // The outputs hold their own copies, so the mesh can go; another call without a new contour
    // returns 0.
    mesh_.reset();
    return outOfMemory_ ? 0 : 1;
}
