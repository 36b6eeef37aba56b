// An active region of the sweep: the strip between two neighbouring edges that cross the sweep
// line, named by its upper edge, with the winding number of that strip.
#pragma once

#include <cstdint>

struct TessHalfEdge;
struct TessDictNode;

struct TessRegion {
    TessHalfEdge* upperEdge = nullptr;  // origin is its right end, dest its left end
    TessDictNode* node = nullptr;       // its place in the edge dictionary
    int32_t windingNumber = 0;
    int32_t inside = 0;    // the winding number is odd
    int32_t sentinel = 0;  // one of the two regions that bound the sweep from below and above
    int32_t dirty = 0;     // its upper edge and the one below are to be tested for order and crossing
    int32_t fixable = 0;   // the upper edge is temporary, added only to give a vertex a right-going edge
};
