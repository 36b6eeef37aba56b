// The sweep: moves a vertical line over the mesh from smaller to larger sx and turns the contour
// mesh into faces that are each wholly inside or wholly outside the polygon (odd winding number)
// and monotone in sx. Crossings of edges become vertices, edges through vertices are split,
// overlapping edges are merged with their windings added, and temporary edges keep every region
// monotone. The edge dictionary, the event queue and the current event exist only while it runs.
//
// run() throws std::bad_alloc when memory runs out; the mesh is then only fit to be destroyed.
#pragma once

#include <memory>

#include "tessellator/tess_bucket_pool.h"
#include "tessellator/tess_dict.h"
#include "tessellator/tess_mesh.h"
#include "tessellator/tess_priority_queue.h"
#include "tessellator/tess_projection.h"
#include "tessellator/tess_region.h"

class TessSweep {
public:
    // The mesh must be projected (tessProjectMesh) with `plane` its result.
    TessSweep(TessMesh& mesh, TessBucketPool<TessRegion>& regionPool, const TessPlane& plane);
    TessSweep(const TessSweep&) = delete;
    TessSweep& operator=(const TessSweep&) = delete;
    ~TessSweep();

    void run();

private:
    // Set-up and tear-down around the event loop.
    void removeDegenerateEdges();
    void buildEventQueue();
    void addSentinel(float y);
    void dropAllRegions() noexcept;
    void removeDegenerateFaces();

    // Regions.
    TessRegion* below(const TessRegion* r) const noexcept;
    TessRegion* above(const TessRegion* r) const noexcept;
    TessRegion* newRegionBelow(TessRegion* regionAbove, TessHalfEdge* upperEdge);
    void dropRegion(TessRegion* r) noexcept;
    void closeRegion(TessRegion* r) noexcept;
    void replaceTempEdge(TessRegion* r, TessHalfEdge* e);
    void setRegionWinding(TessRegion* r) noexcept;
    TessRegion* regionAboveOrigin(TessRegion* r);
    TessRegion* regionAboveDest(TessRegion* r) noexcept;

    // Events.
    void processEvent(TessVertex* v);
    TessHalfEdge* closeRegionsAt(TessRegion* regFirst, TessRegion* regLast);
    void insertOutgoingEdges(TessRegion* regUp, TessHalfEdge* eFirst, TessHalfEdge* eLast, TessHalfEdge* topLeft,
                             bool cleanUp);
    void handleStartVertex(TessVertex* v);
    void mergeStartVertex(TessRegion* regUp, TessVertex* v);
    void handleEndVertex(TessRegion* regUp, TessHalfEdge* bottomLeft);

    // Order and crossings of neighbouring edges.
    bool orderRightEnds(TessRegion* regUp);
    bool orderLeftEnds(TessRegion* regUp);
    bool resolveCrossing(TessRegion* regUp);
    void cleanDirtyRegions(TessRegion* regUp);

    void checkDictionaryLinks() const;

    TessMesh& mesh_;
    TessBucketPool<TessRegion>& regionPool_;
    TessPlane plane_;
    TessVertex* event_ = nullptr;
    std::unique_ptr<TessPriorityQueue> queue_;
    std::unique_ptr<TessDict> dict_;
};

// mergeWinding(a, b): the windings of b and its twin are added to a and its twin.
void tessMergeWinding(TessHalfEdge* a, const TessHalfEdge* b) noexcept;
