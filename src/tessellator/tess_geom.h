// Geometry of the sweep plane: the vertex order, the side and height tests and the crossing point
// of two edges. Everything is plain 32-bit float arithmetic without tolerances: two positions are
// equal only when the float comparison says so, and every tie is broken the same way each time.
#pragma once

#include "tessellator/tess_mesh.h"

// Sweep order: smaller sx first, then smaller sy; equal positions are before each other.
inline bool tessBefore(const TessVertex* u, const TessVertex* v) noexcept {
    return u->sx < v->sx || (u->sx == v->sx && u->sy <= v->sy);
}

inline bool tessSamePos(const TessVertex* u, const TessVertex* v) noexcept {
    return u->sx == v->sx && u->sy == v->sy;
}

// The order with sx and sy exchanged.
inline bool tessBeforeT(const TessVertex* u, const TessVertex* v) noexcept {
    return u->sy < v->sy || (u->sy == v->sy && u->sx <= v->sx);
}

inline bool tessGoesLeft(const TessHalfEdge* e) noexcept { return tessBefore(e->dest(), e->origin); }
inline bool tessGoesRight(const TessHalfEdge* e) noexcept { return tessBefore(e->origin, e->dest()); }

// For u, v, w in sweep order: how far v lies above the line from u to w, measured from the nearer
// end; 0 when the three share one sx.
float tessHeightAbove(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept;

// The sign of tessHeightAbove without its division.
float tessSideOf(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept;

// The same two with sx and sy exchanged (for u, v, w in transposed order).
float tessHeightAboveT(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept;
float tessSideOfT(const TessVertex* u, const TessVertex* v, const TessVertex* w) noexcept;

// Manhattan distance in the sweep plane.
float tessL1Distance(const TessVertex* u, const TessVertex* v) noexcept;

// The crossing point of the edges (o1, d1) and (o2, d2), written into the sweep coordinates of
// `crossing`. It always lies within the sx and sy ranges the two edges share, and when the edges do
// not overlap in a coordinate it is the midpoint of the gap.
void tessIntersect(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2, const TessVertex* d2,
                   TessVertex* crossing) noexcept;

// Gives the vertex made where the upper edge (orgUp, dstUp) crosses the lower edge (orgLo, dstLo)
// an input-space position: the average of the four end points weighted by their sweep-plane
// distance to the crossing, so each edge contributes the point of its own that lies at the crossing.
void tessBlendCrossingPosition(TessVertex* crossing, const TessVertex* orgUp, const TessVertex* dstUp,
                               const TessVertex* orgLo, const TessVertex* dstLo) noexcept;
