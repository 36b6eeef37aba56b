// The half-edge mesh the tessellator works on: vertices, faces and edges, each edge stored as a pair
// of opposite half-edges. Every half-edge knows the next half-edge counter-clockwise around its
// origin (originNext) and around its left face (leftNext); everything else is derived from those.
// A half-edge's left face is kept per loop rather than per half-edge (tess_face_loops.h), so that
// joining and cutting long loops stays cheap.
//
// The operations keep the mesh consistent: each origin ring and each face loop is closed, and every
// half-edge of a ring or loop names that vertex or face. A checked build (BRV_TESS_CHECKED) verifies
// the whole mesh after every operation and throws TessMeshInvariantError on the first breach.
// Records come from the mesh's three pools; running out of memory throws std::bad_alloc, and an
// operation takes everything it needs before it changes the mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "tessellator/tess_bucket_pool.h"
#include "tessellator/tess_face_loops.h"

struct TessVertex;
struct TessFace;
struct TessRegion;

struct TessHalfEdge {
    TessHalfEdge* next = nullptr;        // edge list: see TessEdgePair
    TessHalfEdge* twin = nullptr;        // the opposite half of the same edge
    TessHalfEdge* originNext = nullptr;  // next half-edge counter-clockwise around the origin
    TessHalfEdge* leftNext = nullptr;    // next half-edge counter-clockwise around the left face
    TessVertex* origin = nullptr;
    TessRegion* region = nullptr;  // the sweep region whose upper edge this is, if any
    int32_t winding = 0;           // winding change when crossing from the right face to the left face

    // The face loop index (tess_face_loops.h): this half-edge's place in its loop's splay tree,
    // and at the root the loop's face. Reading the face reshapes the tree, hence mutable.
    mutable TessHalfEdge* loopParent = nullptr;
    mutable TessHalfEdge* loopChild[2] = {nullptr, nullptr};
    mutable TessFace* loopFace = nullptr;

    TessFace* leftFace() const noexcept { return tessLoopFace(this); }
    TessVertex* dest() const noexcept { return twin->origin; }
    TessFace* rightFace() const noexcept { return twin->leftFace(); }
    TessHalfEdge* originPrev() const noexcept { return twin->leftNext; }
    TessHalfEdge* leftPrev() const noexcept { return originNext->twin; }
    TessHalfEdge* rightPrev() const noexcept { return twin->originNext; }
    TessHalfEdge* destNext() const noexcept { return rightPrev()->twin; }
};

// Both halves of one edge. The edge list is circular through the pairs: a first half's next is the
// following pair's first half, a second half's next is the preceding pair's second half.
struct TessEdgePair {
    TessHalfEdge first;
    TessHalfEdge second;
};

struct TessVertex {
    TessVertex* next = nullptr;  // circular vertex list
    TessVertex* prev = nullptr;
    TessHalfEdge* edge = nullptr;  // some half-edge with this origin
    float position[3] = {0.0f, 0.0f, 0.0f};
    float sx = 0.0f;  // sweep-plane coordinates
    float sy = 0.0f;
    int32_t queueHandle = 0x0FFFFFFF;  // the event queue's handle while the vertex waits in it
    int32_t outputIndex = -1;
};

struct TessFace {
    TessFace* next = nullptr;  // circular face list
    TessFace* prev = nullptr;
    TessHalfEdge* edge = nullptr;  // some half-edge with this left face
    int32_t outputIndex = -1;
    uint8_t inside = 0;  // the face belongs to the polygon
};

// A breach of the mesh's invariants, found by the checked build.
class TessMeshInvariantError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TessMesh {
public:
    static constexpr int kEdgesPerBlock = 512;
    static constexpr int kVerticesPerBlock = 512;
    static constexpr int kFacesPerBlock = 256;

    // An empty mesh (each list head linked to itself) with the three pools and their first blocks.
    static std::unique_ptr<TessMesh> create();

    TessMesh(const TessMesh&) = delete;
    TessMesh& operator=(const TessMesh&) = delete;
    ~TessMesh();

    // One new edge whose halves form one loop around a new face, with two new vertices: the
    // returned half's origin, then its twin's origin, appended to the vertex list.
    TessHalfEdge* makeEdge();

    // Exchanges a.originNext and b.originNext: joins two origin rings (b's vertex goes) or splits
    // one (a new vertex for b's ring), and the reverse for the face loops.
    void splice(TessHalfEdge* a, TessHalfEdge* b);

    // Removes the edge of e, joining or splitting faces and dropping vertices left without edges.
    void deleteEdge(TessHalfEdge* e);

    // Splits e (A to B) at a new vertex V: e then runs A to V; returns the new half-edge V to B,
    // which is e.leftNext and carries e's windings.
    TessHalfEdge* splitEdge(TessHalfEdge* e);

    // A new edge from a.dest to b.origin, inside a's left face; splits that face in two, or joins
    // b's loop into it when the two lie in different faces. Returns the half from a.dest.
    TessHalfEdge* connect(TessHalfEdge* a, TessHalfEdge* b);

    // Cuts a face that is monotone in sx into triangles by adding diagonals.
    void triangulateMonotoneFace(TessFace* face);

    // Throws TessMeshInvariantError describing the first broken invariant.
    void checkInvariants() const;

    // List heads: sentinels holding no geometry.
    TessVertex& vertexHead() noexcept { return vertexHead_; }
    TessFace& faceHead() noexcept { return faceHead_; }
    TessHalfEdge& edgeHead() noexcept { return edgeHead_.first; }
    const TessVertex& vertexHead() const noexcept { return vertexHead_; }
    const TessFace& faceHead() const noexcept { return faceHead_; }
    const TessHalfEdge& edgeHead() const noexcept { return edgeHead_.first; }

private:
    TessMesh();

    TessHalfEdge* newPairBefore(TessEdgePair* pair, TessHalfEdge* before);
    void linkVertexBefore(TessVertex* vertex, TessHalfEdge* ring, TessVertex* before);
    void linkFaceBefore(TessFace* face, TessHalfEdge* loop, TessFace* before);
    void removeVertex(TessVertex* vertex, TessVertex* replacement);
    void removeFace(TessFace* face, TessFace* replacement);
    void removePair(TessHalfEdge* e);
    void afterOperation() const;

    TessVertex vertexHead_;
    TessFace faceHead_;
    TessEdgePair edgeHead_;
    TessBucketPool<TessEdgePair> edgePool_{"Mesh Edges", kEdgesPerBlock};
    TessBucketPool<TessVertex> vertexPool_{"Mesh Vertices", kVerticesPerBlock};
    TessBucketPool<TessFace> facePool_{"Mesh Faces", kFacesPerBlock};
};

// The mesh's raw splice: exchanges a.originNext and b.originNext and mends the two face loops.
void tessRawSplice(TessHalfEdge* a, TessHalfEdge* b) noexcept;

// The first half of the pair that holds e.
TessHalfEdge* tessPairFirst(TessHalfEdge* e) noexcept;
