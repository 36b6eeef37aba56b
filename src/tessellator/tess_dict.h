// The edge dictionary: the regions whose upper edges cross the sweep line, kept sorted from bottom
// to top in a circular doubly linked list around a head node. Their order is edge order at the
// current event vertex (tessEdgeBelow), which the dictionary reads through the pointer it is given.
// Nodes come from the dictionary's own pool; running out of memory throws std::bad_alloc.
#pragma once

#include "tessellator/tess_bucket_pool.h"
#include "tessellator/tess_mesh.h"
#include "tessellator/tess_region.h"

struct TessDictNode {
    TessRegion* key = nullptr;
    TessDictNode* next = nullptr;      // the node above
    TessDictNode* previous = nullptr;  // the node below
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
    TessDictNode* search(const TessRegion* key) noexcept;

    void remove(TessDictNode* node) noexcept;

    TessDictNode* head() noexcept { return &head_; }
    TessDictNode* first() noexcept { return head_.next; }

private:
    bool below(const TessRegion* r1, const TessRegion* r2) const noexcept { return tessEdgeBelow(*event_, r1, r2); }

    TessDictNode head_;
    TessVertex* const* event_;
    TessBucketPool<TessDictNode> pool_{"Dict", kNodesPerBlock};
};
