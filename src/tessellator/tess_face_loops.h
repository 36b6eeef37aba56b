// Which face loop a half-edge lies in, answered in logarithmic time.
//
// The mesh's faces split and join all through the sweep, often two long loops at a time (a
// temporary edge joins the outside of a contour to its inside, and the next step cuts them apart).
// Writing the left face into every half-edge of a loop would make each such step cost the length
// of the loop. Instead every loop is also kept as a splay tree of its half-edges in loop order, and
// the tree's root names the loop's face: a half-edge's left face is the label of its tree, a loop
// is relabelled by writing one root, and a raw splice becomes one cut or one join of trees.
#pragma once

#include <vector>

struct TessHalfEdge;
struct TessFace;

// A fresh edge pair: the loop of its two halves, e then e->twin, with no face.
void tessLoopInitPair(TessHalfEdge* e) noexcept;

// The face of e's loop, and relabelling e's whole loop.
TessFace* tessLoopFace(const TessHalfEdge* e) noexcept;
void tessLoopSetFace(TessHalfEdge* e, TessFace* face) noexcept;

bool tessLoopSame(const TessHalfEdge* a, const TessHalfEdge* b) noexcept;

// Mirrors a raw splice of a and b (a != b) in the trees. Two loops join under a's face (b's when
// a's has none); one loop cut in two leaves both parts with its face.
void tessLoopSplice(TessHalfEdge* a, TessHalfEdge* b) noexcept;

// For the checks, without restructuring: the root of e's tree, and the half-edges of a tree in
// order (empty when its links are inconsistent).
const TessHalfEdge* tessLoopRoot(const TessHalfEdge* e) noexcept;
std::vector<const TessHalfEdge*> tessLoopInOrder(const TessHalfEdge* root);
