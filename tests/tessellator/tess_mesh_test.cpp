// The half-edge mesh operations, each followed by the full invariant check (the checked build also
// runs it inside every operation).
#include "tessellator/tess_mesh.h"

#include <gtest/gtest.h>

namespace {

// The list is circular and its head is a sentinel that holds no vertex, so the walk ends on coming
// back to the head and an empty list counts 0. The face and edge lists work alike.
int countVertices(TessMesh& mesh) {
    int n = 0;
    for (TessVertex* v = mesh.vertexHead().next; v != &mesh.vertexHead(); v = v->next) ++n;
    return n;
}
int countFaces(TessMesh& mesh) {
    int n = 0;
    for (TessFace* f = mesh.faceHead().next; f != &mesh.faceHead(); f = f->next) ++n;
    return n;
}
// The edge list holds one half of each pair, so this counts whole edges, not halves.
int countEdges(TessMesh& mesh) {
    int n = 0;
    for (TessHalfEdge* e = mesh.edgeHead().next; e != &mesh.edgeHead(); e = e->next) ++n;
    return n;
}
// Counts the edges around the face to the left of e. It ends only if leftNext leads back to e, so
// call it on an intact mesh.
int loopLength(const TessHalfEdge* e) {
    int n = 0;
    const TessHalfEdge* start = e;
    do {
        ++n;
        e = e->leftNext;
    } while (e != start);
    return n;
}

// A closed loop of n vertices built the way a contour is added.
TessHalfEdge* makeLoop(TessMesh& mesh, int n) {
    // Splicing the lone edge with its twin merges its two end vertices and closes it into a ring
    // with an inside and an outside face. Each of the n - 1 splits then adds one vertex and one
    // edge, so n = 5 ends with 5 vertices, 5 edges and 2 faces.
    TessHalfEdge* e = mesh.makeEdge();
    mesh.splice(e, e->twin);
    for (int i = 1; i < n; ++i) {
        mesh.splitEdge(e);
        e = e->leftNext;
    }
    return e;
}

TEST(TessMesh, MakeEdgeGivesTwoVerticesOneFaceAndOneEdge) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = mesh->makeEdge();
    mesh->checkInvariants();
    EXPECT_EQ(countVertices(*mesh), 2);
    EXPECT_EQ(countFaces(*mesh), 1);
    EXPECT_EQ(countEdges(*mesh), 1);
    // A lone edge has the same face on both sides: the loop goes out along one half and back along
    // its twin.
    EXPECT_EQ(e->leftNext, e->twin);
    EXPECT_EQ(e->leftFace(), e->rightFace());
    // The vertex list holds the returned half's origin first.
    EXPECT_EQ(mesh->vertexHead().next, e->origin);
    EXPECT_EQ(mesh->vertexHead().next->next, e->dest());
}

TEST(TessMesh, AContourLoopHasTwoFacesAndOneRingPerVertex) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = makeLoop(*mesh, 5);
    mesh->checkInvariants();
    EXPECT_EQ(countVertices(*mesh), 5);
    EXPECT_EQ(countEdges(*mesh), 5);
    EXPECT_EQ(countFaces(*mesh), 2);
    EXPECT_EQ(loopLength(e), 5);
    EXPECT_EQ(loopLength(e->twin), 5);
    EXPECT_NE(e->leftFace(), e->rightFace());
}

TEST(TessMesh, SplitEdgeKeepsWindingsAndPutsTheNewHalfAfterTheOld) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = makeLoop(*mesh, 3);
    // The two halves carry opposite windings, and a split has to copy each sign to the matching
    // new half.
    e->winding = 1;
    e->twin->winding = -1;
    TessVertex* b = e->dest();
    TessHalfEdge* n = mesh->splitEdge(e);
    mesh->checkInvariants();
    // e now stops at the new vertex and n runs on from there to b, the old end.
    EXPECT_EQ(e->leftNext, n);
    EXPECT_EQ(n->dest(), b);
    EXPECT_EQ(e->dest(), n->origin);
    EXPECT_EQ(n->winding, 1);
    EXPECT_EQ(n->twin->winding, -1);
    EXPECT_EQ(n->leftFace(), e->leftFace());
    EXPECT_EQ(n->rightFace(), e->rightFace());
    EXPECT_EQ(countVertices(*mesh), 4);
}

TEST(TessMesh, ConnectSplitsAFaceAndDeleteEdgeJoinsItAgain) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = makeLoop(*mesh, 6);
    TessHalfEdge* across = e->leftNext->leftNext->leftNext;
    const TessFace* outer = e->rightFace();
    TessHalfEdge* diagonal = mesh->connect(e, across);
    mesh->checkInvariants();
    EXPECT_EQ(countFaces(*mesh), 3);
    EXPECT_EQ(diagonal->origin, e->dest());
    EXPECT_EQ(diagonal->dest(), across->origin);
    // The diagonal is walked once from each side, so the two loops together hold 6 + 2 = 8 edges:
    // a triangle and a pentagon.
    EXPECT_EQ(loopLength(diagonal) + loopLength(diagonal->twin), 8);
    EXPECT_EQ(e->rightFace(), outer);

    mesh->deleteEdge(diagonal);
    mesh->checkInvariants();
    EXPECT_EQ(countFaces(*mesh), 2);
    EXPECT_EQ(loopLength(e), 6);
}

TEST(TessMesh, SpliceJoinsAndSplitsOriginRings) {
    auto mesh = TessMesh::create();
    TessHalfEdge* a = mesh->makeEdge();
    TessHalfEdge* b = mesh->makeEdge();
    // The edges are not connected yet, so each has a face of its own.
    EXPECT_EQ(countFaces(*mesh), 2);
    // Joining two separate edges at their origins: one vertex fewer, and their faces become one.
    mesh->splice(a, b);
    mesh->checkInvariants();
    EXPECT_EQ(a->origin, b->origin);
    EXPECT_EQ(countVertices(*mesh), 3);
    EXPECT_EQ(countFaces(*mesh), 1);
    // Splicing again undoes it.
    mesh->splice(a, b);
    mesh->checkInvariants();
    EXPECT_NE(a->origin, b->origin);
    EXPECT_EQ(countVertices(*mesh), 4);
    EXPECT_EQ(countFaces(*mesh), 2);
}

TEST(TessMesh, DeletingEveryEdgeEmptiesTheMesh) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = makeLoop(*mesh, 4);
    // The added edge runs from e's end to the origin of the half two steps on, which is the next
    // corner. It therefore doubles an existing side and leaves a face of just two edges.
    mesh->connect(e, e->leftNext->leftNext);
    // The first edge is read afresh from the head each time, since the one just deleted is no
    // longer in the list.
    while (mesh->edgeHead().next != &mesh->edgeHead()) {
        mesh->deleteEdge(mesh->edgeHead().next);
        mesh->checkInvariants();
    }
    EXPECT_EQ(countVertices(*mesh), 0);
    EXPECT_EQ(countFaces(*mesh), 0);
}

TEST(TessMesh, TheInvariantCheckFindsABrokenRing) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = makeLoop(*mesh, 4);
    TessVertex* wrong = e->dest();
    TessVertex* saved = e->origin;
    // The other half leaving this corner still names the old vertex, so the origin ring disagrees
    // with itself.
    e->origin = wrong;
    EXPECT_THROW(mesh->checkInvariants(), TessMeshInvariantError);
    e->origin = saved;
    // Shows the repair worked, so that the next throw can only come from the second break.
    mesh->checkInvariants();
    TessHalfEdge* savedNext = e->leftNext;
    // Closes e into a loop of one, cutting it off from the rest of its face.
    e->leftNext = e;
    EXPECT_THROW(mesh->checkInvariants(), TessMeshInvariantError);
    e->leftNext = savedNext;
}

TEST(TessMesh, TriangulateMonotoneFaceCutsAConvexFaceIntoAFan) {
    auto mesh = TessMesh::create();
    TessHalfEdge* e = makeLoop(*mesh, 6);
    // A convex hexagon, counter-clockwise along the loop of e.
    const float xs[] = {2, 1, -1, -2, -1, 1};
    const float ys[] = {0, 2, 2, 0, -2, -2};
    TessHalfEdge* h = e;
    for (int i = 0; i < 6; ++i) {
        h->origin->sx = xs[i];
        h->origin->sy = ys[i];
        h = h->leftNext;
    }
    TessFace* face = e->leftFace();
    mesh->triangulateMonotoneFace(face);
    mesh->checkInvariants();
    // Six corners take 3 diagonals, which makes 4 triangles and 6 + 3 = 9 edges.
    EXPECT_EQ(countFaces(*mesh), 5);  // four triangles and the outside
    EXPECT_EQ(countEdges(*mesh), 9);
    for (TessFace* f = mesh->faceHead().next; f != &mesh->faceHead(); f = f->next) {
        // The outside face still has all six edges, so it is left out of the triangle check.
        if (f != e->rightFace()) {
            EXPECT_EQ(loopLength(f->edge), 3);
        }
    }
}

}  // namespace

namespace {

// Random connects, splits, splices and deletions on one mesh; the checked build verifies the whole
// mesh, its face loops and their trees after every one of them.
TEST(TessMesh, SurvivesLongRandomSequencesOfOperations) {
    auto mesh = TessMesh::create();
    makeLoop(*mesh, 40);
    // A fixed seed repeats the same sequence on every run, so a failing step can be reproduced.
    uint32_t state = 99;
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, so they are dropped before
        // the remainder is taken. bound must not be 0.
        return (state >> 8) % bound;
    };
    auto randomEdge = [&]() -> TessHalfEdge* {
        // Collected anew on each call because every operation may add or remove edges. Both halves
        // go in, so either direction can be drawn.
        std::vector<TessHalfEdge*> halves;
        for (TessHalfEdge* e = mesh->edgeHead().next; e != &mesh->edgeHead(); e = e->next) {
            halves.push_back(e);
            halves.push_back(e->twin);
        }
        return halves.empty() ? nullptr : halves[next(static_cast<uint32_t>(halves.size()))];
    };
    for (int step = 0; step < 600; ++step) {
        TessHalfEdge* a = randomEdge();
        if (a == nullptr) {
            makeLoop(*mesh, 5);
            continue;
        }
        switch (next(4)) {
            case 0: {
                // Connect to another corner of the same face, or join two faces.
                TessHalfEdge* b = a;
                // Takes 0 to 5 steps along the face. With 0, b stays a and the edge is connected
                // to itself; on a short loop the walk wraps round.
                for (uint32_t k = next(6); k > 0; --k) b = b->leftNext;
                if (next(3) == 0) b = randomEdge();
                mesh->connect(a, b);
                break;
            }
            case 1: mesh->splitEdge(a); break;
            // The second draw may return a itself, so splicing a half with itself is covered too.
            case 2: mesh->splice(a, randomEdge()); break;
            default:
                // Deletes only above 20 edges, so that deletions can't run the mesh empty.
                if (countEdges(*mesh) > 20) mesh->deleteEdge(a);
                break;
        }
        mesh->checkInvariants();
    }
    EXPECT_GT(countEdges(*mesh), 0);
}

}  // namespace
