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
    head_.lanes = &headLanes_;
    headLanes_.height = TessDictLanes::kLanes;
    for (int lane = 0; lane < TessDictLanes::kLanes; ++lane) {
        headLanes_.next[lane] = &head_;
        headLanes_.previous[lane] = &head_;
    }
}

int32_t TessDict::heightOf(const TessDictNode* node) const noexcept {
    return node->lanes != nullptr ? node->lanes->height : 0;
}

// Each lane holds about a quarter of the nodes of the one below.
int32_t TessDict::drawHeight() noexcept {
    laneSeed_ = laneSeed_ * 1664525u + 1013904223u;
    uint32_t bits = laneSeed_ >> 8;
    int32_t height = 0;
    while (height < TessDictLanes::kLanes && (bits & 3u) == 0u) {
        ++height;
        bits >>= 2;
    }
    return height;
}

// Puts every node on its lanes, bottom to top. Should memory run out part way, the nodes above
// simply stay on no lane: the lanes stay consistent, only sparser.
void TessDict::buildIndex() {
    lanePool_ = std::make_unique<TessBucketPool<TessDictLanes>>("DictLanes", kLanesPerBlock);
    for (TessDictNode* node = head_.next; node != &head_; node = node->next) {
        linkLanes(node);
    }
}

void TessDict::linkLanes(TessDictNode* node) {
    const int32_t height = drawHeight();
    if (height == 0) {
        return;
    }
    TessDictLanes* lanes = lanePool_->take();
    lanes->height = height;
    node->lanes = lanes;
    TessDictNode* before = node->previous;
    for (int lane = 0; lane < height; ++lane) {
        // The nearest node below that is on this lane; the lane below leads to it.
        while (heightOf(before) <= lane) {
            before = lane == 0 ? before->previous : before->lanes->previous[lane - 1];
        }
        TessDictNode* after = before->lanes->next[lane];
        lanes->previous[lane] = before;
        lanes->next[lane] = after;
        before->lanes->next[lane] = node;
        after->lanes->previous[lane] = node;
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
    ++size_;
    if (indexed()) {
        linkLanes(added);
    } else if (size_ > kIndexFrom) {
        buildIndex();
    }
    return added;
}

TessDictNode* TessDict::searchAlongList(const TessRegion* key) noexcept {
    TessDictNode* node = &head_;
    do {
        node = node->next;
    } while (node->key != nullptr && !below(key, node->key));
    return node;
}

TessDictNode* TessDict::searchAlongLanes(const TessRegion* key) noexcept {
    // Down the lanes: stay on the last node that does not lie above the key.
    TessDictNode* node = &head_;
    for (int lane = TessDictLanes::kLanes - 1; lane >= 0; --lane) {
        for (TessDictNode* ahead = node->lanes->next[lane]; ahead != &head_ && !below(key, ahead->key);
             ahead = node->lanes->next[lane]) {
            node = ahead;
        }
    }
    do {
        node = node->next;
    } while (node->key != nullptr && !below(key, node->key));
    return node;
}

TessDictNode* TessDict::search(const TessRegion* key) {
    if (!indexed()) {
        return searchAlongList(key);
    }
    TessDictNode* node = searchAlongLanes(key);
#ifdef BRV_TESS_CHECKED
    if (node != searchAlongList(key)) {
        throw TessMeshInvariantError("dictionary: the express lanes disagree with the list");
    }
#endif
    return node;
}

void TessDict::remove(TessDictNode* node) noexcept {
    if (TessDictLanes* lanes = node->lanes) {
        for (int lane = 0; lane < lanes->height; ++lane) {
            lanes->previous[lane]->lanes->next[lane] = lanes->next[lane];
            lanes->next[lane]->lanes->previous[lane] = lanes->previous[lane];
        }
        lanePool_->give(lanes);
    }
    node->next->previous = node->previous;
    node->previous->next = node->next;
    --size_;
    pool_.give(node);
}
