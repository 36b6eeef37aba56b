// The edge dictionary: the regions whose upper edges cross the sweep line, kept sorted from bottom
// to top in a circular doubly linked list around a head node. Their order is edge order at the
// current event vertex (tessEdgeBelow), which the dictionary reads through the pointer it is given.
// Nodes come from the dictionary's own pool; running out of memory throws std::bad_alloc.
//
// Once the dictionary grows past kIndexFrom nodes, express lanes (a skip list with heights drawn
// from a fixed-seed generator) run above the list, so that a search from the bottom costs the
// logarithm of the list's length rather than the length: a sweep line can cross thousands of edges.
// Below that size a walk is cheaper than keeping lanes, and most polygons never get there. The lanes
// only speed the search up: its answer is the first node from the bottom that lies above the key, as
// a walk along the list would find it, so the index never changes the output.
#pragma once

#include <cstdint>
#include <memory>

#include "tessellator/tess_bucket_pool.h"
#include "tessellator/tess_mesh.h"
#include "tessellator/tess_region.h"

struct TessDictNode;

// A node's places on the express lanes; only nodes drawn onto at least one lane have them.
struct TessDictLanes {
    static constexpr int kLanes = 12;

    int32_t height = 0;  // how many lanes the node is on
    TessDictNode* next[kLanes] = {};
    TessDictNode* previous[kLanes] = {};
};

struct TessDictNode {
    TessRegion* key = nullptr;
    TessDictNode* next = nullptr;      // the node above
    TessDictNode* previous = nullptr;  // the node below
    TessDictLanes* lanes = nullptr;    // none until the index is built, and for nodes on no lane
};

// Whether r1's upper edge lies below (or level with) r2's at the event vertex. Upper edges point
// left, so their dest is the left end.
bool tessEdgeBelow(const TessVertex* event, const TessRegion* r1, const TessRegion* r2) noexcept;

class TessDict {
public:
    static constexpr int kNodesPerBlock = 512;
    static constexpr int kLanesPerBlock = 64;
    static constexpr int32_t kIndexFrom = 32;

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
    bool indexed() const noexcept { return lanePool_ != nullptr; }

private:
    int32_t heightOf(const TessDictNode* node) const noexcept;
    int32_t drawHeight() noexcept;
    void buildIndex();
    void linkLanes(TessDictNode* node);
    TessDictNode* searchAlongList(const TessRegion* key) noexcept;
    TessDictNode* searchAlongLanes(const TessRegion* key) noexcept;

    bool below(const TessRegion* r1, const TessRegion* r2) const noexcept { return tessEdgeBelow(*event_, r1, r2); }

    TessDictNode head_;
    TessDictLanes headLanes_;
    TessVertex* const* event_;
    int32_t size_ = 0;
    uint32_t laneSeed_ = 0x2545F491u;
    TessBucketPool<TessDictNode> pool_{"Dict", kNodesPerBlock};
    std::unique_ptr<TessBucketPool<TessDictLanes>> lanePool_;
};
