#include "tessellator/tess_face_loops.h"

#include "tessellator/tess_mesh.h"

namespace {

bool isRightChild(const TessHalfEdge* x) noexcept { return x->loopParent->loopChild[1] == x; }

// Lifts x above its parent; a new root takes over the loop's face.
void rotate(TessHalfEdge* x) noexcept {
    TessHalfEdge* p = x->loopParent;
    TessHalfEdge* g = p->loopParent;
    const int side = isRightChild(x) ? 1 : 0;
    TessHalfEdge* inner = x->loopChild[1 - side];
    p->loopChild[side] = inner;
    if (inner != nullptr) {
        inner->loopParent = p;
    }
    x->loopChild[1 - side] = p;
    p->loopParent = x;
    x->loopParent = g;
    if (g != nullptr) {
        g->loopChild[g->loopChild[1] == p ? 1 : 0] = x;
    } else {
        x->loopFace = p->loopFace;
    }
}

void splay(TessHalfEdge* x) noexcept {
    while (x->loopParent != nullptr) {
        TessHalfEdge* p = x->loopParent;
        if (p->loopParent != nullptr) {
            rotate(isRightChild(x) == isRightChild(p) ? p : x);
        }
        rotate(x);
    }
}

// Cuts x's sequence just before x; returns the root of the part before it (or nothing). x is left
// the root of the rest. Both parts keep the face.
TessHalfEdge* cutBefore(TessHalfEdge* x) noexcept {
    splay(x);
    TessHalfEdge* before = x->loopChild[0];
    if (before != nullptr) {
        before->loopParent = nullptr;
        before->loopFace = x->loopFace;
        x->loopChild[0] = nullptr;
    }
    return before;
}

// Appends the sequence of root `second` to that of root `first`; returns the new root.
TessHalfEdge* join(TessHalfEdge* first, TessHalfEdge* second) noexcept {
    if (first == nullptr) {
        return second;
    }
    if (second == nullptr) {
        return first;
    }
    TessHalfEdge* last = first;
    while (last->loopChild[1] != nullptr) {
        last = last->loopChild[1];
    }
    splay(last);
    last->loopChild[1] = second;
    second->loopParent = last;
    return last;
}

// Rotates x's cyclic sequence so that it starts at x, which becomes the root.
void makeFirst(TessHalfEdge* x) noexcept {
    TessHalfEdge* before = cutBefore(x);
    if (before != nullptr) {
        join(x, before);
        splay(x);
    }
}

TessHalfEdge* mutableEdge(const TessHalfEdge* e) noexcept { return const_cast<TessHalfEdge*>(e); }

}  // namespace

void tessLoopInitPair(TessHalfEdge* e) noexcept {
    TessHalfEdge* twin = e->twin;
    e->loopParent = nullptr;
    e->loopChild[0] = nullptr;
    e->loopChild[1] = twin;
    e->loopFace = nullptr;
    twin->loopParent = e;
    twin->loopChild[0] = nullptr;
    twin->loopChild[1] = nullptr;
    twin->loopFace = nullptr;
}

TessFace* tessLoopFace(const TessHalfEdge* e) noexcept {
    TessHalfEdge* x = mutableEdge(e);
    splay(x);
    return x->loopFace;
}

void tessLoopSetFace(TessHalfEdge* e, TessFace* face) noexcept {
    splay(e);
    e->loopFace = face;
}

bool tessLoopSame(const TessHalfEdge* a, const TessHalfEdge* b) noexcept {
    if (a == b) {
        return true;
    }
    splay(mutableEdge(a));
    splay(mutableEdge(b));
    return a->loopParent != nullptr;
}

void tessLoopSplice(TessHalfEdge* a, TessHalfEdge* b) noexcept {
    if (tessLoopSame(a, b)) {
        // One loop a .. qt b .. pt becomes a .. qt and b .. pt.
        makeFirst(a);
        cutBefore(b);
        return;
    }
    // Loops a .. pt and b .. qt become a .. pt b .. qt.
    TessFace* faceA = tessLoopFace(a);
    TessFace* faceB = tessLoopFace(b);
    makeFirst(a);
    makeFirst(b);
    TessHalfEdge* root = join(a, b);
    root->loopFace = faceA != nullptr ? faceA : faceB;
}

const TessHalfEdge* tessLoopRoot(const TessHalfEdge* e) noexcept {
    while (e->loopParent != nullptr) {
        e = e->loopParent;
    }
    return e;
}

std::vector<const TessHalfEdge*> tessLoopInOrder(const TessHalfEdge* root) {
    std::vector<const TessHalfEdge*> order;
    std::vector<const TessHalfEdge*> stack;
    const TessHalfEdge* node = root;
    while (node != nullptr || !stack.empty()) {
        while (node != nullptr) {
            for (const TessHalfEdge* child : node->loopChild) {
                if (child != nullptr && child->loopParent != node) {
                    return {};
                }
            }
            stack.push_back(node);
            node = node->loopChild[0];
        }
        node = stack.back();
        stack.pop_back();
        order.push_back(node);
        node = node->loopChild[1];
    }
    return order;
}
