#include "tessellator/tess_dict.h"

#include "tessellator/tess_geom.h"

bool tessEdgeBelow(const TessVertex* event, const TessRegion* r1, const TessRegion* r2) noexcept {
    const TessHalfEdge* e1 = r1->upperEdge;
    const TessHalfEdge* e2 = r2->upperEdge;
    const bool e1EndsAtEvent = e1->dest() == event;
    const bool e2EndsAtEvent = e2->dest() == event;
    if (e1EndsAtEvent && e2EndsAtEvent) {
        // Both start at the event: compare their slopes by the side of the nearer right end.
        if (tessBefore(e1->origin, e2->origin)) {
            return tessSideOf(e2->dest(), e1->origin, e2->origin) <= 0.0f;
        }
        return tessSideOf(e1->dest(), e2->origin, e1->origin) >= 0.0f;
    }
    if (e1EndsAtEvent) {
        return tessSideOf(e2->dest(), event, e2->origin) <= 0.0f;
    }
    if (e2EndsAtEvent) {
        return tessSideOf(e1->dest(), event, e1->origin) >= 0.0f;
    }
    // Neither touches the event: compare their heights at the sweep line.
    return tessHeightAbove(e1->dest(), event, e1->origin) >= tessHeightAbove(e2->dest(), event, e2->origin);
}

TessDict::TessDict(TessVertex* const* event) : event_(event) {
    tess::tessAllocate();
    head_.next = &head_;
    head_.previous = &head_;
    head_.lanes = TessDictNode::kLanes;
    for (int lane = 0; lane < TessDictNode::kLanes; ++lane) {
        head_.laneNext[lane] = &head_;
        head_.lanePrevious[lane] = &head_;
    }
}

// Each lane holds about a quarter of the nodes of the one below.
int32_t TessDict::drawLanes() noexcept {
    laneSeed_ = laneSeed_ * 1664525u + 1013904223u;
    uint32_t bits = laneSeed_ >> 8;
    int32_t lanes = 0;
    while (lanes < TessDictNode::kLanes && (bits & 3u) == 0u) {
        ++lanes;
        bits >>= 2;
    }
    return lanes;
}

void TessDict::linkLanes(TessDictNode* node) noexcept {
    node->lanes = drawLanes();
    TessDictNode* before = node->previous;
    for (int lane = 0; lane < node->lanes; ++lane) {
        // The nearest node below that is on this lane; the lane below leads to it.
        while (before != &head_ && before->lanes <= lane) {
            before = lane == 0 ? before->previous : before->lanePrevious[lane - 1];
        }
        TessDictNode* after = before->laneNext[lane];
        node->lanePrevious[lane] = before;
        node->laneNext[lane] = after;
        before->laneNext[lane] = node;
        after->lanePrevious[lane] = node;
    }
}

TessDictNode* TessDict::insertBefore(TessDictNode* node, TessRegion* key) {
    do {
        node = node->previous;
    } while (node->key != nullptr && !below(node->key, key));
    TessDictNode* added = pool_.take();
    added->key = key;
    added->next = node->next;
    node->next->previous = added;
    added->previous = node;
    node->next = added;
    linkLanes(added);
    return added;
}

TessDictNode* TessDict::searchAlongList(const TessRegion* key) noexcept {
    TessDictNode* node = &head_;
    do {
        node = node->next;
    } while (node->key != nullptr && !below(key, node->key));
    return node;
}

TessDictNode* TessDict::search(const TessRegion* key) {
    // Down the lanes: stay on the last node that does not lie above the key.
    TessDictNode* node = &head_;
    for (int lane = TessDictNode::kLanes - 1; lane >= 0; --lane) {
        for (TessDictNode* ahead = node->laneNext[lane]; ahead != &head_ && !below(key, ahead->key);
             ahead = node->laneNext[lane]) {
            node = ahead;
        }
    }
    do {
        node = node->next;
    } while (node->key != nullptr && !below(key, node->key));
#ifdef BRV_TESS_CHECKED
    if (node != searchAlongList(key)) {
        throw TessMeshInvariantError("dictionary: the express lanes disagree with the list");
    }
#endif
    return node;
}

void TessDict::remove(TessDictNode* node) noexcept {
    for (int lane = 0; lane < node->lanes; ++lane) {
        node->lanePrevious[lane]->laneNext[lane] = node->laneNext[lane];
        node->laneNext[lane]->lanePrevious[lane] = node->lanePrevious[lane];
    }
    node->next->previous = node->previous;
    node->previous->next = node->next;
    pool_.give(node);
}
