// The edge dictionary: the regions whose upper edges cross the sweep line, kept sorted from bottom
// to top in a circular doubly linked list around a head node. Their order is edge order at the
// current event vertex (tessEdgeBelow), which the dictionary reads through the pointer it is given.
// Nodes come from the dictionary's own pool; running out of memory throws std::bad_alloc.
//
// Above the list run express lanes (a skip list with heights drawn from a fixed-seed generator), so
// that a search from the bottom costs the logarithm of the list's length rather than the length:
// a sweep line can cross thousands of edges. The lanes only speed the search up: its answer is the
// first node from the bottom that lies above the key, as a walk along the list would find it.
#pragma once

#include <cstdint>

#include "tessellator/tess_bucket_pool.h"
#include "tessellator/tess_mesh.h"
#include "tessellator/tess_region.h"

struct TessDictNode {
    static constexpr int kLanes = 12;

    TessRegion* key = nullptr;
    TessDictNode* next = nullptr;      // the node above
    TessDictNode* previous = nullptr;  // the node below
    int32_t lanes = 0;                 // how many express lanes the node is on
    TessDictNode* laneNext[kLanes] = {};
    TessDictNode* lanePrevious[kLanes] = {};
};

// Whether r1's upper edge lies below (or level with) r2's at the event vertex. Upper edges point
// left, so their dest is the left end.
bool tessEdgeBelow(const TessVertex* event, const TessRegion* r1, const TessRegion* r2) noexcept;

class TessDict {
public:
    static constexpr int kNodesPerBlock = 512;

    // `event` points at the sweep's current event vertex, read whenever two regions are compared.
    explicit TessDict(TessVertex* const* event);
    TessDict(const TessDict&) = delete;
    TessDict& operator=(const TessDict&) = delete;

    // Walks down from `node` to the first node whose key lies below `key` and inserts just above it.
    TessDictNode* insertBefore(TessDictNode* node, TessRegion* key);
    TessDictNode* insert(TessRegion* key) { return insertBefore(&head_, key); }

    // Walks up from the bottom to the first node whose key lies above `key`; the head when none does.
    TessDictNode* search(const TessRegion* key);

    void remove(TessDictNode* node) noexcept;

    TessDictNode* head() noexcept { return &head_; }
    TessDictNode* first() noexcept { return head_.next; }

private:
    int32_t drawLanes() noexcept;
    void linkLanes(TessDictNode* node) noexcept;
    TessDictNode* searchAlongList(const TessRegion* key) noexcept;

    bool below(const TessRegion* r1, const TessRegion* r2) const noexcept { return tessEdgeBelow(*event_, r1, r2); }

    TessDictNode head_;
    TessVertex* const* event_;
    uint32_t laneSeed_ = 0x2545F491u;
    TessBucketPool<TessDictNode> pool_{"Dict", kNodesPerBlock};
};
