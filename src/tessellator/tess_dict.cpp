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
    return added;
}

TessDictNode* TessDict::search(const TessRegion* key) noexcept {
    TessDictNode* node = &head_;
    do {
        node = node->next;
    } while (node->key != nullptr && !below(key, node->key));
    return node;
}

void TessDict::remove(TessDictNode* node) noexcept {
    node->next->previous = node->previous;
    node->previous->next = node->next;
    pool_.give(node);
}
