/*
 * Edits a mesh of half-edges while keeping its origin rings, face loops, loop trees and element
 * lists in agreement. An edit first takes the vertices, faces and pairs it needs from the pools,
 * so that a failed allocation leaves the mesh as it was. It then relabels what is about to vanish,
 * rewires through tessRawSplice, and labels what has appeared. Vertices, faces and edge pairs sit
 * in circular lists closed by head members, so an empty list needs no special case. Checked builds
 * walk the whole mesh once an edit is done.
 */
#include "tessellator/tess_mesh.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fmt/core.h>

namespace {

// A lone edge: each half is the only member of its origin ring, and the two halves follow each
// other in a single loop. Origins are left for the caller to set.
void initHalves(TessEdgePair* pair) noexcept {
    TessHalfEdge* e = &pair->first;
    TessHalfEdge* twin = &pair->second;
    e->twin = twin;
    twin->twin = e;
    e->originNext = e;
    e->leftNext = twin;
    twin->originNext = twin;
    twin->leftNext = e;
    tessLoopInitPair(e);
}

}  // namespace

// Exchanges the two originNext links: a shared origin ring splits, separate rings join, and the
// left loops of a and b do likewise. The leftNext writes keep the rule
// h->originNext->twin->leftNext == h. Vertex and face records are not touched, so callers must fix
// the origins and the edge pointers themselves.
void tessRawSplice(TessHalfEdge* a, TessHalfEdge* b) noexcept {
    // With a == b the writes below put back the links they read, so the trees have nothing to
    // follow.
    if (a != b) {
        tessLoopSplice(a, b);
    }
    TessHalfEdge* p = a->originNext;
    TessHalfEdge* q = b->originNext;
    p->twin->leftNext = b;
    q->twin->leftNext = a;
    a->originNext = q;
    b->originNext = p;
}

// The half at the lower address stands for the pair. std::less orders pointers even where a plain
// < would be unspecified.
TessHalfEdge* tessPairFirst(TessHalfEdge* e) noexcept { return std::less<TessHalfEdge*>()(e, e->twin) ? e : e->twin; }

std::unique_ptr<TessMesh> TessMesh::create() {
    tess::tessAllocate();
    return std::unique_ptr<TessMesh>(new TessMesh());
}

TessMesh::TessMesh() {
    vertexHead_.next = &vertexHead_;
    vertexHead_.prev = &vertexHead_;
    faceHead_.next = &faceHead_;
    faceHead_.prev = &faceHead_;
    // linkFaceBefore copies this flag, so faces made by makeEdge start outside.
    faceHead_.inside = 0;
    initHalves(&edgeHead_);
    edgeHead_.first.next = &edgeHead_.first;
    edgeHead_.second.next = &edgeHead_.second;
}

TessMesh::~TessMesh() = default;

// Links a fresh pair into the edge list just before the pair of `before` (addressed by its first half).
TessHalfEdge* TessMesh::newPairBefore(TessEdgePair* pair, TessHalfEdge* before) {
    initHalves(pair);
    TessHalfEdge* e = &pair->first;
    TessHalfEdge* twin = &pair->second;
    TessHalfEdge* following = tessPairFirst(before);
    // The first halves' next links run forward through the list, the second halves' run backward,
    // so the second half's next leads to the preceding pair.
    TessHalfEdge* precedingSecond = following->twin->next;
    twin->next = precedingSecond;
    precedingSecond->twin->next = e;
    e->next = following;
    following->twin->next = twin;
    return e;
}

// Expects the ring to be in its final shape, since it writes the origin of whatever the ring holds
// now. A forward walk that has already reached `before` will not meet the new vertex.
void TessMesh::linkVertexBefore(TessVertex* vertex, TessHalfEdge* ring, TessVertex* before) {
    TessVertex* previous = before->prev;
    vertex->prev = previous;
    previous->next = vertex;
    vertex->next = before;
    before->prev = vertex;
    vertex->edge = ring;
    TessHalfEdge* e = ring;
    do {
        e->origin = vertex;
        e = e->originNext;
    } while (e != ring);
}

void TessMesh::linkFaceBefore(TessFace* face, TessHalfEdge* loop, TessFace* before) {
    TessFace* previous = before->prev;
    face->prev = previous;
    previous->next = face;
    face->next = before;
    before->prev = face;
    face->edge = loop;
    // A face cut from another inherits its inside flag, because callers pass the old face as
    // `before`.
    face->inside = before->inside;
    tessLoopSetFace(loop, face);
}

// Must run while vertex->edge still leads round the old ring, so before any splice changes it. A
// null replacement is for a ring whose edge is being deleted.
void TessMesh::removeVertex(TessVertex* vertex, TessVertex* replacement) {
#ifdef BRV_TESS_CHECKED
    if (vertex->queueHandle != 0x0FFFFFFF) {
        throw TessMeshInvariantError("a vertex still waiting in the event queue was removed");
    }
#endif
    TessHalfEdge* start = vertex->edge;
    TessHalfEdge* e = start;
    do {
        e->origin = replacement;
        e = e->originNext;
    } while (e != start);
    vertex->prev->next = vertex->next;
    vertex->next->prev = vertex->prev;
    vertexPool_.give(vertex);
}

// Relabels the whole loop through its tree root. Before a joining splice this gives both loops the
// surviving face, so the joined tree carries it whichever side it is taken from.
void TessMesh::removeFace(TessFace* face, TessFace* replacement) {
    tessLoopSetFace(face->edge, replacement);
    face->prev->next = face->next;
    face->next->prev = face->prev;
    facePool_.give(face);
}

void TessMesh::removePair(TessHalfEdge* e) {
    TessHalfEdge* first = tessPairFirst(e);
    TessHalfEdge* following = first->next;
    TessHalfEdge* precedingSecond = first->twin->next;
    following->twin->next = precedingSecond;
    precedingSecond->twin->next = following;
    // Only the first half's address is also that of the pair, hence the step through
    // tessPairFirst.
    edgePool_.give(reinterpret_cast<TessEdgePair*>(first));
}

// Runs only at the end of an operation, since links and labels disagree in between.
void TessMesh::afterOperation() const {
#ifdef BRV_TESS_CHECKED
    checkInvariants();
#endif
}

TessHalfEdge* TessMesh::makeEdge() {
    // Take everything first, so that a failure leaves the mesh as it was.
    TessVertex* v1 = vertexPool_.take();
    TessVertex* v2 = nullptr;
    TessFace* face = nullptr;
    TessEdgePair* pair = nullptr;
    try {
        v2 = vertexPool_.take();
        face = facePool_.take();
        pair = edgePool_.take();
    } catch (...) {
        vertexPool_.give(v1);
        vertexPool_.give(v2);
        facePool_.give(face);
        throw;
    }
    TessHalfEdge* e = newPairBefore(pair, &edgeHead_.first);
    linkVertexBefore(v1, e, &vertexHead_);
    linkVertexBefore(v2, e->twin, &vertexHead_);
    linkFaceBefore(face, e, &faceHead_);
    afterOperation();
    return e;
}

// Origins and loops are decided separately, giving four cases. Different origins merge into a's
// vertex, while a shared origin splits and b's ring gets a new one; left faces behave the same
// way.
void TessMesh::splice(TessHalfEdge* a, TessHalfEdge* b) {
    if (a == b) {
        return;
    }
    const bool joinVertices = b->origin != a->origin;
    const bool joinLoops = b->leftFace() != a->leftFace();
    TessVertex* newVertex = joinVertices ? nullptr : vertexPool_.take();
    TessFace* newFace = nullptr;
    if (!joinLoops) {
        try {
            newFace = facePool_.take();
        } catch (...) {
            vertexPool_.give(newVertex);
            throw;
        }
    }
    if (joinVertices) {
        removeVertex(b->origin, a->origin);
    }
    if (joinLoops) {
        removeFace(b->leftFace(), a->leftFace());
    }
    tessRawSplice(b, a);
    if (!joinVertices) {
        linkVertexBefore(newVertex, b, a->origin);
        // The old vertex may have pointed at a half-edge that went away with b's ring; a is sure
        // to have stayed. The face below needs the same repair.
        a->origin->edge = a;
    }
    if (!joinLoops) {
        linkFaceBefore(newFace, b, a->leftFace());
        a->leftFace()->edge = a;
    }
    afterOperation();
}

void TessMesh::deleteEdge(TessHalfEdge* e) {
    TessHalfEdge* twin = e->twin;
    // Different faces on the two sides merge into the right one when the edge goes; the same face
    // on both sides means the edge is a bridge or a loose end.
    const bool joinLoops = e->leftFace() != e->rightFace();
    // A face is needed only when the origin side splits a loop in two.
    TessFace* newFace = (!joinLoops && e->originNext != e) ? facePool_.take() : nullptr;
    if (joinLoops) {
        removeFace(e->leftFace(), e->rightFace());
    }
    if (e->originNext == e) {
        removeVertex(e->origin, nullptr);
    } else {
        // Moves the face and the origin off the departing pair before the splice changes what
        // originPrev and originNext return.
        e->rightFace()->edge = e->originPrev();
        e->origin->edge = e->originNext;
        tessRawSplice(e, e->originPrev());
        if (!joinLoops) {
            linkFaceBefore(newFace, e, e->leftFace());
        }
    }
    // The far end is free, so e and twin are now a loop of their own. If the origin had other
    // edges, the face removed here is the one just linked above.
    if (twin->originNext == twin) {
        removeVertex(twin->origin, nullptr);
        removeFace(twin->leftFace(), nullptr);
    } else {
        e->leftFace()->edge = twin->originPrev();
        twin->origin->edge = twin->originNext;
        tessRawSplice(twin, twin->originPrev());
    }
    // The pair is by now cut off from the other rings and loop trees, so nothing left in the mesh
    // points into it.
    removePair(e);
    afterOperation();
}

TessHalfEdge* TessMesh::splitEdge(TessHalfEdge* e) {
    TessEdgePair* pair = edgePool_.take();
    TessVertex* vertex = nullptr;
    try {
        vertex = vertexPool_.take();
    } catch (...) {
        edgePool_.give(pair);
        throw;
    }
    TessFace* leftFace = e->leftFace();
    TessFace* rightFace = e->rightFace();
    // A new edge from B (e's dest) to a new vertex V, hung into e's left face after e.
    TessHalfEdge* added = newPairBefore(pair, e);
    // The new pair has no face yet, so the joined loop keeps the label of e's loop.
    tessRawSplice(added, e->leftNext);
    added->origin = e->dest();
    linkVertexBefore(vertex, added->twin, added->origin);

    // Move e's far end from B to V: the new half V to B follows e in the left loop.
    TessHalfEdge* n = added->twin;
    tessRawSplice(e->twin, e->twin->originPrev());
    tessRawSplice(e->twin, n);
    e->twin->origin = n->origin;
    // B may have pointed at e->twin, which has just moved to V.
    n->twin->origin->edge = n->twin;
    // n lies in e's left loop and n.twin in e's right loop, whatever the splices passed through.
    tessLoopSetFace(e, leftFace);
    tessLoopSetFace(e->twin, rightFace);
    n->winding = e->winding;
    n->twin->winding = e->twin->winding;
    afterOperation();
    return n;
}

// Adds an edge from a's dest to b's origin. In a square loop e0 e1 e2 e3, connect(e1, e0) gives
// the loops e0 e1 n and e2 e3 nTwin; the new face takes the first, the old face keeps the second.
// Two separate loops of 3 and 4 become one of 9.
TessHalfEdge* TessMesh::connect(TessHalfEdge* a, TessHalfEdge* b) {
    const bool joinLoops = b->leftFace() != a->leftFace();
    TessEdgePair* pair = edgePool_.take();
    TessFace* newFace = nullptr;
    if (!joinLoops) {
        try {
            newFace = facePool_.take();
        } catch (...) {
            edgePool_.give(pair);
            throw;
        }
    }
    TessHalfEdge* n = newPairBefore(pair, a);
    TessHalfEdge* nTwin = n->twin;
    if (joinLoops) {
        removeFace(b->leftFace(), a->leftFace());
    }
    // Both halves land in a's loop, which keeps its face: one loop joined, or one cut in two.
    tessRawSplice(n, a->leftNext);
    tessRawSplice(nTwin, b);
    n->origin = a->dest();
    nTwin->origin = b->origin;
    // When the loop is cut, a itself goes to the new face with n, so the old face must point at
    // nTwin's side.
    a->leftFace()->edge = nTwin;
    if (!joinLoops) {
        linkFaceBefore(newFace, n, a->leftFace());
    }
    afterOperation();
    return n;
}

void TessMesh::checkInvariants() const {
    auto fail = [](const std::string& what) { throw TessMeshInvariantError("mesh: " + what); };

    std::vector<const TessVertex*> vertices;
    for (const TessVertex* v = vertexHead_.next; v != &vertexHead_; v = v->next) {
        if (v->next->prev != v || v->prev->next != v) {
            fail("vertex list links are broken");
        }
        vertices.push_back(v);
    }
    std::vector<const TessFace*> faces;
    for (const TessFace* f = faceHead_.next; f != &faceHead_; f = f->next) {
        if (f->next->prev != f || f->prev->next != f) {
            fail("face list links are broken");
        }
        faces.push_back(f);
    }
    if (faceHead_.inside != 0) {
        fail("the head face is marked inside");
    }
    // Sorted addresses let a half-edge's origin or face be looked up without following a pointer
    // that may be stale.
    std::sort(vertices.begin(), vertices.end(), std::less<const TessVertex*>());
    std::sort(faces.begin(), faces.end(), std::less<const TessFace*>());
    auto knownVertex = [&](const TessVertex* v) {
        return std::binary_search(vertices.begin(), vertices.end(), v, std::less<const TessVertex*>());
    };
    auto knownFace = [&](const TessFace* f) {
        return std::binary_search(faces.begin(), faces.end(), f, std::less<const TessFace*>());
    };

    std::size_t halfEdges = 0;
    const TessHalfEdge* head = &edgeHead_.first;
    for (const TessHalfEdge* e = head->next; e != head; e = e->next) {
        const TessHalfEdge* twin = e->twin;
        if (twin == nullptr || twin == e || twin->twin != e) {
            fail("an edge pair is not two twins");
        }
        if (e->next->twin->next != twin) {
            fail("edge list links are broken");
        }
        for (const TessHalfEdge* h : {e, twin}) {
            if (h->originNext == nullptr || h->leftNext == nullptr) {
                fail("a half-edge lacks its ring or loop links");
            }
            if (h->originNext->twin->leftNext != h) {
                fail("originNext and leftNext disagree");
            }
            if (!knownVertex(h->origin)) {
                fail(fmt::format("a half-edge names an origin outside the vertex list ({})",
                                 static_cast<const void*>(h->origin)));
            }
            if (!knownFace(h->leftFace())) {
                fail(fmt::format("a half-edge names a left face outside the face list ({})",
                                 static_cast<const void*>(h->leftFace())));
            }
        }
        halfEdges += 2;
        // A generous bound that stops a list cycling without returning to the head: 4 vertices and
        // 2 faces allow 20971520 half-edges.
        if (halfEdges > 2 * (vertices.size() + faces.size() + 4) * 1024 * 1024) {
            fail("the edge list does not close");
        }
    }

    std::size_t ringMembers = 0;
    for (const TessVertex* v : vertices) {
        const TessHalfEdge* e = v->edge;
        if (e == nullptr) {
            fail("a vertex has no edge");
        }
        do {
            if (e->origin != v) {
                fail("a half-edge in an origin ring has another origin");
            }
            // The count runs on across all vertices, so a ring that never returns to its start
            // soon exceeds the number of half-edges.
            if (++ringMembers > halfEdges) {
                fail("an origin ring does not close");
            }
            e = e->originNext;
        } while (e != v->edge);
    }
    std::size_t loopMembers = 0;
    for (const TessFace* f : faces) {
        const TessHalfEdge* e = f->edge;
        if (e == nullptr) {
            fail("a face has no edge");
        }
        std::size_t length = 0;
        do {
            if (e->leftFace() != f) {
                fail("a half-edge in a face loop has another left face");
            }
            if (++loopMembers > halfEdges) {
                fail("a face loop does not close");
            }
            ++length;
            e = e->leftNext;
        } while (e != f->edge);
        // The loop's tree holds exactly the loop, in loop order.
        const std::vector<const TessHalfEdge*> order = tessLoopInOrder(tessLoopRoot(f->edge));
        // A tree with inconsistent links comes back as an empty order, which fails here too
        // because a loop has at least one member.
        if (order.size() != length) {
            fail(fmt::format("a face loop of {} half-edges has a tree of {}", length, order.size()));
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The tree may start anywhere in the loop, so the last entry is compared with the
            // first.
            if (order[i]->leftNext != order[(i + 1) % order.size()]) {
                fail("a face loop's tree is out of loop order");
            }
        }
    }
    // Catches a vertex named by two separate rings: only the one reached from its edge is walked,
    // so the total falls short. The loop count does the same for faces.
    if (ringMembers != halfEdges) {
        fail(fmt::format("origin rings hold {} of {} half-edges", ringMembers, halfEdges));
    }
    if (loopMembers != halfEdges) {
        fail(fmt::format("face loops hold {} of {} half-edges", loopMembers, halfEdges));
    }
}
