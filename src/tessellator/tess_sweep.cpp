#include "tessellator/tess_sweep.h"

#include <algorithm>

#include "tessellator/tess_geom.h"

namespace {

bool isOdd(int32_t windingNumber) noexcept { return (windingNumber & 1) != 0; }

}  // namespace

void tessMergeWinding(TessHalfEdge* a, const TessHalfEdge* b) noexcept {
    a->winding += b->winding;
    a->twin->winding += b->twin->winding;
}

TessSweep::TessSweep(TessMesh& mesh, TessBucketPool<TessRegion>& regionPool, const TessPlane& plane)
    : mesh_(mesh), regionPool_(regionPool), plane_(plane) {}

TessSweep::~TessSweep() = default;

void TessSweep::run() {
    removeDegenerateEdges();
    buildEventQueue();
    dict_ = std::make_unique<TessDict>(&event_);

    const float h = plane_.bounds[3] - plane_.bounds[1];
    addSentinel(plane_.bounds[1] - h);
    addSentinel(plane_.bounds[3] + h);

    while (TessVertex* v = queue_->extractMin()) {
        // Every vertex at the same position becomes this one.
        for (;;) {
            TessVertex* next = queue_->minimum();
            if (next == nullptr || !tessSamePos(next, v)) {
                break;
            }
            next = queue_->extractMin();
            mesh_.splice(v->edge, next->edge);
        }
        processEvent(v);
#ifdef BRV_TESS_CHECKED
        checkDictionaryLinks();
#endif
    }

    dropAllRegions();
    dict_.reset();
    queue_.reset();
    removeDegenerateFaces();
}

// ---- set-up and tear-down ----

void TessSweep::removeDegenerateEdges() {
    TessHalfEdge* head = &mesh_.edgeHead();
    TessHalfEdge* eNext = nullptr;
    for (TessHalfEdge* e = head->next; e != head; e = eNext) {
        eNext = e->next;
        TessHalfEdge* eLnext = e->leftNext;
        if (tessSamePos(e->origin, e->dest()) && eLnext->leftNext != e) {
            // A zero-length edge in a loop of three or more: merge its ends and drop it.
            mesh_.splice(eLnext, e);
            mesh_.deleteEdge(e);
            e = eLnext;
            eLnext = e->leftNext;
        }
        if (eLnext->leftNext == e) {
            // A loop of one or two edges encloses nothing.
            if (eLnext != e) {
                if (eLnext == eNext || eLnext == eNext->twin) {
                    eNext = eNext->next;
                }
                mesh_.deleteEdge(eLnext);
            }
            if (e == eNext || e == eNext->twin) {
                eNext = eNext->next;
            }
            mesh_.deleteEdge(e);
        }
    }
}

void TessSweep::buildEventQueue() {
    TessVertex* head = &mesh_.vertexHead();
    int32_t count = 0;
    for (TessVertex* v = head->next; v != head; v = v->next) {
        ++count;
    }
    queue_ = std::make_unique<TessPriorityQueue>(count + 8);
    for (TessVertex* v = head->next; v != head; v = v->next) {
        v->queueHandle = queue_->insert(v);
    }
    queue_->init();
}

void TessSweep::addSentinel(float y) {
    const float w = plane_.bounds[2] - plane_.bounds[0];
    TessRegion* region = regionPool_.take();
    TessHalfEdge* e = nullptr;
    try {
        e = mesh_.makeEdge();
    } catch (...) {
        regionPool_.give(region);
        throw;
    }
    e->origin->sx = plane_.bounds[2] + w;
    e->origin->sy = y;
    e->dest()->sx = plane_.bounds[0] - w;
    e->dest()->sy = y;
    event_ = e->dest();

    region->upperEdge = e;
    region->windingNumber = 0;
    region->inside = 0;
    region->fixable = 0;
    region->sentinel = 1;
    region->dirty = 0;
    region->node = dict_->insert(region);
}

void TessSweep::dropAllRegions() noexcept {
    while (TessRegion* r = dict_->first()->key) {
        dropRegion(r);
    }
}

void TessSweep::removeDegenerateFaces() {
    TessFace* head = &mesh_.faceHead();
    TessFace* fNext = nullptr;
    for (TessFace* f = head->next; f != head; f = fNext) {
        fNext = f->next;
        TessHalfEdge* e = f->edge;
        if (e->leftNext->leftNext == e) {
            // A face of two edges: the two are one edge, carrying both windings.
            tessMergeWinding(e->originNext, e);
            mesh_.deleteEdge(e);
        }
    }
}

// ---- regions ----

TessRegion* TessSweep::below(const TessRegion* r) const noexcept { return r->node->previous->key; }

TessRegion* TessSweep::above(const TessRegion* r) const noexcept { return r->node->next->key; }

TessRegion* TessSweep::newRegionBelow(TessRegion* regionAbove, TessHalfEdge* upperEdge) {
    TessRegion* region = regionPool_.take();
    region->upperEdge = upperEdge;
    try {
        region->node = dict_->insertBefore(regionAbove->node, region);
    } catch (...) {
        regionPool_.give(region);
        throw;
    }
    region->fixable = 0;
    region->sentinel = 0;
    region->dirty = 0;
    upperEdge->region = region;
    return region;
}

void TessSweep::dropRegion(TessRegion* r) noexcept {
    r->upperEdge->region = nullptr;
    dict_->remove(r->node);
    regionPool_.give(r);
}

void TessSweep::closeRegion(TessRegion* r) noexcept {
    TessHalfEdge* e = r->upperEdge;
    TessFace* f = e->leftFace();
    f->inside = static_cast<uint8_t>(r->inside != 0);
    f->edge = e;
    dropRegion(r);
}

void TessSweep::replaceTempEdge(TessRegion* r, TessHalfEdge* e) {
    mesh_.deleteEdge(r->upperEdge);
    r->fixable = 0;
    r->upperEdge = e;
    e->region = r;
}

void TessSweep::setRegionWinding(TessRegion* r) noexcept {
    r->windingNumber = above(r)->windingNumber + r->upperEdge->winding;
    r->inside = isOdd(r->windingNumber);
}

TessRegion* TessSweep::regionAboveOrigin(TessRegion* r) {
    const TessVertex* origin = r->upperEdge->origin;
    do {
        r = above(r);
    } while (r->upperEdge->origin == origin);
    if (r->fixable) {
        // The temporary edge above must end here now: reconnect it to this vertex.
        TessHalfEdge* e = mesh_.connect(below(r)->upperEdge->twin, r->upperEdge->leftNext);
        replaceTempEdge(r, e);
        r = above(r);
    }
    return r;
}

TessRegion* TessSweep::regionAboveDest(TessRegion* r) noexcept {
    const TessVertex* dest = r->upperEdge->dest();
    do {
        r = above(r);
    } while (r->upperEdge->dest() == dest);
    return r;
}

// ---- events ----

void TessSweep::processEvent(TessVertex* v) {
    event_ = v;
    TessHalfEdge* e = v->edge;
    while (e->region == nullptr) {
        e = e->originNext;
        if (e == v->edge) {
            // Every edge goes right and none is in the dictionary yet.
            handleStartVertex(v);
            return;
        }
    }
    TessRegion* regUp = regionAboveOrigin(e->region);
    TessRegion* reg = below(regUp);
    TessHalfEdge* topLeft = reg->upperEdge;
    TessHalfEdge* bottomLeft = closeRegionsAt(reg, nullptr);
    if (bottomLeft->originNext == topLeft) {
        handleEndVertex(regUp, bottomLeft);
    } else {
        insertOutgoingEdges(regUp, bottomLeft->originNext, topLeft, topLeft, true);
    }
}

TessHalfEdge* TessSweep::closeRegionsAt(TessRegion* regFirst, TessRegion* regLast) {
    TessRegion* regPrev = regFirst;
    TessHalfEdge* ePrev = regFirst->upperEdge;
    while (regPrev != regLast) {
        regPrev->fixable = 0;
        TessRegion* reg = below(regPrev);
        TessHalfEdge* e = reg->upperEdge;
        if (e->origin != ePrev->origin) {
            if (!reg->fixable) {
                closeRegion(regPrev);
                break;
            }
            // The temporary edge below ends here: connect it to this vertex.
            e = mesh_.connect(ePrev->leftPrev(), e->twin);
            replaceTempEdge(reg, e);
        }
        if (ePrev->originNext != e) {
            mesh_.splice(e->originPrev(), e);
            mesh_.splice(ePrev, e);
        }
        closeRegion(regPrev);
        ePrev = reg->upperEdge;
        regPrev = reg;
    }
    return ePrev;
}

void TessSweep::insertOutgoingEdges(TessRegion* regUp, TessHalfEdge* eFirst, TessHalfEdge* eLast,
                                    TessHalfEdge* topLeft, bool cleanUp) {
    TessHalfEdge* e = eFirst;
    do {
        newRegionBelow(regUp, e->twin);
        e = e->originNext;
    } while (e != eLast);

    if (topLeft == nullptr) {
        topLeft = below(regUp)->upperEdge->rightPrev();
    }
    TessRegion* regPrev = regUp;
    TessHalfEdge* ePrev = topLeft;
    bool first = true;
    for (;;) {
        TessRegion* reg = below(regPrev);
        e = reg->upperEdge->twin;
        if (e->origin != ePrev->origin) {
            break;
        }
        if (e->originNext != ePrev) {
            // Make the order around the vertex match the dictionary's.
            mesh_.splice(e->originPrev(), e);
            mesh_.splice(ePrev->originPrev(), e);
        }
        reg->windingNumber = regPrev->windingNumber - e->winding;
        reg->inside = isOdd(reg->windingNumber);

        regPrev->dirty = 1;
        if (!first && orderRightEnds(regPrev)) {
            // Two right-going edges of equal slope become one.
            tessMergeWinding(e, ePrev);
            dropRegion(regPrev);
            mesh_.deleteEdge(ePrev);
        }
        first = false;
        regPrev = reg;
        ePrev = e;
    }
    regPrev->dirty = 1;
    if (cleanUp) {
        cleanDirtyRegions(regPrev);
    }
}

void TessSweep::handleStartVertex(TessVertex* v) {
    TessRegion probe;
    probe.upperEdge = v->edge->twin;
    TessRegion* regUp = dict_->search(&probe)->key;
    TessRegion* regLo = regUp != nullptr ? below(regUp) : nullptr;
    if (regLo == nullptr) {
        // Only when every vertex lies on one horizontal line, and so on the sentinels: nothing
        // encloses any area there.
        return;
    }
    TessHalfEdge* eUp = regUp->upperEdge;
    TessHalfEdge* eLo = regLo->upperEdge;

    if (tessSideOf(eUp->dest(), v, eUp->origin) == 0.0f) {
        mergeStartVertex(regUp, v);
        return;
    }

    // The region whose upper edge's left end is nearer the sweep line.
    TessRegion* reg = tessBefore(eLo->dest(), eUp->dest()) ? regUp : regLo;
    if (regUp->inside || reg->fixable) {
        TessHalfEdge* eNew = nullptr;
        if (reg == regUp) {
            eNew = mesh_.connect(v->edge->twin, eUp->leftNext);
        } else {
            eNew = mesh_.connect(eLo->destNext(), v->edge)->twin;
        }
        if (reg->fixable) {
            replaceTempEdge(reg, eNew);
        } else {
            setRegionWinding(newRegionBelow(regUp, eNew));
        }
        processEvent(v);
    } else {
        // The vertex lies outside the polygon: its edges enter the dictionary unconnected.
        insertOutgoingEdges(regUp, v->edge, v->edge, nullptr, true);
    }
}

void TessSweep::mergeStartVertex(TessRegion* regUp, TessVertex* v) {
    TessHalfEdge* e = regUp->upperEdge;
    if (tessSamePos(e->origin, v)) {
        // e's right end still waits in the queue; v becomes that vertex.
        mesh_.splice(e, v->edge);
        return;
    }
    if (!tessSamePos(e->dest(), v)) {
        // v lies on e's inside: split e there.
        mesh_.splitEdge(e->twin);
        if (regUp->fixable) {
            mesh_.deleteEdge(e->originNext);
            regUp->fixable = 0;
        }
        mesh_.splice(v->edge, e);
        processEvent(v);
        return;
    }
    // v lies on e's left end, which was processed already.
    regUp = regionAboveDest(regUp);
    TessRegion* reg = below(regUp);
    TessHalfEdge* topRight = reg->upperEdge->twin;
    TessHalfEdge* topLeft = topRight->originNext;
    TessHalfEdge* eLast = topLeft;
    if (reg->fixable) {
        dropRegion(reg);
        mesh_.deleteEdge(topRight);
        topRight = topLeft->originPrev();
    }
    mesh_.splice(v->edge, topRight);
    if (!tessGoesLeft(topLeft)) {
        topLeft = nullptr;
    }
    insertOutgoingEdges(regUp, topRight->originNext, eLast, topLeft, true);
}

void TessSweep::handleEndVertex(TessRegion* regUp, TessHalfEdge* bottomLeft) {
    TessHalfEdge* topLeft = bottomLeft->originNext;
    TessRegion* regLo = below(regUp);
    TessHalfEdge* eUp = regUp->upperEdge;
    TessHalfEdge* eLo = regLo->upperEdge;
    bool degenerate = false;

    if (eUp->dest() != eLo->dest()) {
        (void)resolveCrossing(regUp);
    }
    // A neighbouring edge's right end may now lie on the event: join it.
    if (tessSamePos(eUp->origin, event_)) {
        mesh_.splice(topLeft->originPrev(), eUp);
        regUp = regionAboveOrigin(regUp);
        topLeft = below(regUp)->upperEdge;
        closeRegionsAt(below(regUp), regLo);
        degenerate = true;
    }
    if (tessSamePos(eLo->origin, event_)) {
        mesh_.splice(bottomLeft, eLo->originPrev());
        bottomLeft = closeRegionsAt(regLo, nullptr);
        degenerate = true;
    }
    if (degenerate) {
        insertOutgoingEdges(regUp, bottomLeft->originNext, topLeft, topLeft, true);
        return;
    }

    // A temporary edge to the nearer right end gives the event a right-going edge.
    TessHalfEdge* target = tessBefore(eLo->origin, eUp->origin) ? eLo->originPrev() : eUp;
    TessHalfEdge* eNew = mesh_.connect(bottomLeft->leftPrev(), target);
    insertOutgoingEdges(regUp, eNew, eNew->originNext, eNew->originNext, false);
    eNew->twin->region->fixable = 1;
    cleanDirtyRegions(regUp);
}

// ---- order and crossings ----

bool TessSweep::orderRightEnds(TessRegion* regUp) {
    TessRegion* regLo = below(regUp);
    TessHalfEdge* eUp = regUp->upperEdge;
    TessHalfEdge* eLo = regLo->upperEdge;

    if (tessBefore(eUp->origin, eLo->origin)) {
        if (tessSideOf(eLo->dest(), eUp->origin, eLo->origin) > 0.0f) {
            return false;
        }
        if (!tessSamePos(eUp->origin, eLo->origin)) {
            // eUp's right end lies on or below eLo: splice it into eLo.
            mesh_.splitEdge(eLo->twin);
            mesh_.splice(eUp, eLo->originPrev());
            regUp->dirty = 1;
            regLo->dirty = 1;
        } else if (eUp->origin != eLo->origin) {
            // Two vertices at one position: the one still queued goes.
            queue_->remove(eUp->origin->queueHandle);
            mesh_.splice(eLo->originPrev(), eUp);
        }
    } else {
        if (tessSideOf(eUp->dest(), eLo->origin, eUp->origin) < 0.0f) {
            return false;
        }
        // eLo's right end lies on or above eUp: splice it into eUp.
        above(regUp)->dirty = 1;
        regUp->dirty = 1;
        mesh_.splitEdge(eUp->twin);
        mesh_.splice(eLo->originPrev(), eUp);
    }
    return true;
}

bool TessSweep::orderLeftEnds(TessRegion* regUp) {
    TessRegion* regLo = below(regUp);
    TessHalfEdge* eUp = regUp->upperEdge;
    TessHalfEdge* eLo = regLo->upperEdge;

    if (tessBefore(eUp->dest(), eLo->dest())) {
        if (tessSideOf(eUp->dest(), eLo->dest(), eUp->origin) < 0.0f) {
            return false;
        }
        // eLo's left end lies on or above eUp: split eUp there.
        above(regUp)->dirty = 1;
        regUp->dirty = 1;
        TessHalfEdge* e = mesh_.splitEdge(eUp);
        mesh_.splice(eLo->twin, e);
        e->leftFace()->inside = static_cast<uint8_t>(regUp->inside != 0);
    } else {
        if (tessSideOf(eLo->dest(), eUp->dest(), eLo->origin) > 0.0f) {
            return false;
        }
        // eUp's left end lies on or below eLo: split eLo there.
        regUp->dirty = 1;
        regLo->dirty = 1;
        TessHalfEdge* e = mesh_.splitEdge(eLo);
        mesh_.splice(eUp->leftNext, eLo->twin);
        e->rightFace()->inside = static_cast<uint8_t>(regUp->inside != 0);
    }
    return true;
}

bool TessSweep::resolveCrossing(TessRegion* regUp) {
    TessRegion* regLo = below(regUp);
    TessHalfEdge* eUp = regUp->upperEdge;
    TessHalfEdge* eLo = regLo->upperEdge;
    TessVertex* orgUp = eUp->origin;
    TessVertex* orgLo = eLo->origin;
    TessVertex* dstUp = eUp->dest();
    TessVertex* dstLo = eLo->dest();

    if (orgUp == orgLo) {
        return false;
    }
    if (std::min(orgUp->sy, dstUp->sy) > std::max(orgLo->sy, dstLo->sy)) {
        return false;  // the edges' sy ranges do not meet
    }
    if (tessBefore(orgUp, orgLo)) {
        if (tessSideOf(dstLo, orgUp, orgLo) > 0.0f) {
            return false;
        }
    } else {
        if (tessSideOf(dstUp, orgLo, orgUp) < 0.0f) {
            return false;
        }
    }

    TessVertex crossing;
    tessIntersect(dstUp, orgUp, dstLo, orgLo, &crossing);
    // Keep the crossing between the sweep line and the nearer right end.
    if (tessBefore(&crossing, event_)) {
        crossing.sx = event_->sx;
        crossing.sy = event_->sy;
    }
    TessVertex* orgMin = tessBefore(orgUp, orgLo) ? orgUp : orgLo;
    if (tessBefore(orgMin, &crossing)) {
        crossing.sx = orgMin->sx;
        crossing.sy = orgMin->sy;
    }

    if (tessSamePos(&crossing, orgUp) || tessSamePos(&crossing, orgLo)) {
        // The crossing is a right end: splice that end into the other edge.
        (void)orderRightEnds(regUp);
        return false;
    }

    if ((!tessSamePos(dstUp, event_) && tessSideOf(dstUp, event_, &crossing) >= 0.0f) ||
        (!tessSamePos(dstLo, event_) && tessSideOf(dstLo, event_, &crossing) <= 0.0f)) {
        // The crossing moved onto the sweep line, and the event lies on the wrong side of an edge.
        if (dstLo == event_) {
            // Split eUp at the event.
            mesh_.splitEdge(eUp->twin);
            mesh_.splice(eLo->twin, eUp);
            regUp = regionAboveOrigin(regUp);
            eUp = below(regUp)->upperEdge;
            closeRegionsAt(below(regUp), regLo);
            insertOutgoingEdges(regUp, eUp->originPrev(), eUp, eUp, true);
            return true;
        }
        if (dstUp == event_) {
            // Split eLo at the event.
            mesh_.splitEdge(eLo->twin);
            mesh_.splice(eUp->leftNext, eLo->originPrev());
            regLo = regUp;
            regUp = regionAboveDest(regUp);
            TessHalfEdge* e = below(regUp)->upperEdge->rightPrev();
            regLo->upperEdge = eLo->originPrev();
            eLo = closeRegionsAt(regLo, nullptr);
            insertOutgoingEdges(regUp, eLo->originNext, eUp->rightPrev(), e, true);
            return true;
        }
        // Split the edges that pass on the wrong side at the event's position; the caller joins them.
        if (tessSideOf(dstUp, event_, &crossing) >= 0.0f) {
            above(regUp)->dirty = 1;
            regUp->dirty = 1;
            mesh_.splitEdge(eUp->twin);
            eUp->origin->sx = event_->sx;
            eUp->origin->sy = event_->sy;
        }
        if (tessSideOf(dstLo, event_, &crossing) <= 0.0f) {
            regUp->dirty = 1;
            regLo->dirty = 1;
            mesh_.splitEdge(eLo->twin);
            eLo->origin->sx = event_->sx;
            eLo->origin->sy = event_->sy;
        }
        return false;
    }

    // The general case: both edges are split at a new vertex that becomes an event.
    mesh_.splitEdge(eUp->twin);
    mesh_.splitEdge(eLo->twin);
    mesh_.splice(eLo->originPrev(), eUp);
    TessVertex* added = eUp->origin;
    added->sx = crossing.sx;
    added->sy = crossing.sy;
    added->queueHandle = queue_->insert(added);
    tessBlendCrossingPosition(added, orgUp, dstUp, orgLo, dstLo);
    above(regUp)->dirty = 1;
    regUp->dirty = 1;
    regLo->dirty = 1;
    return false;
}

void TessSweep::cleanDirtyRegions(TessRegion* regUp) {
    TessRegion* regLo = below(regUp);
    for (;;) {
        while (regLo != nullptr && regLo->dirty) {
            regUp = regLo;
            regLo = below(regLo);
        }
        if (!regUp->dirty) {
            regLo = regUp;
            regUp = above(regUp);
            if (regUp == nullptr || !regUp->dirty) {
                return;
            }
        }
        if (regLo == nullptr) {
            return;  // only the bottom sentinel is dirty: nothing lies below it
        }
        regUp->dirty = 0;
        TessHalfEdge* eUp = regUp->upperEdge;
        TessHalfEdge* eLo = regLo->upperEdge;

        if (eUp->dest() != eLo->dest() && orderLeftEnds(regUp)) {
            // A temporary edge that took part in the splice is no longer needed.
            if (regLo->fixable) {
                dropRegion(regLo);
                mesh_.deleteEdge(eLo);
                regLo = below(regUp);
                eLo = regLo->upperEdge;
            } else if (regUp->fixable) {
                dropRegion(regUp);
                mesh_.deleteEdge(eUp);
                regUp = above(regLo);
                eUp = regUp->upperEdge;
            }
        }
        if (eUp->origin != eLo->origin) {
            if (eUp->dest() != eLo->dest() && !regUp->fixable && !regLo->fixable &&
                (eUp->dest() == event_ || eLo->dest() == event_)) {
                if (resolveCrossing(regUp)) {
                    return;
                }
            } else {
                (void)orderRightEnds(regUp);
            }
        }
        if (eUp->origin == eLo->origin && eUp->dest() == eLo->dest()) {
            // Two edges forming a loop of two: one edge with both windings.
            tessMergeWinding(eLo, eUp);
            dropRegion(regUp);
            mesh_.deleteEdge(eUp);
            regUp = above(regLo);
        }
    }
}

void TessSweep::checkDictionaryLinks() const {
    TessDictNode* head = dict_->head();
    for (TessDictNode* node = head->next; node != head; node = node->next) {
        TessRegion* r = node->key;
        if (r->node != node) {
            throw TessMeshInvariantError("sweep: a region does not know its dictionary node");
        }
        if (!r->sentinel && r->upperEdge->region != r) {
            throw TessMeshInvariantError("sweep: an upper edge does not know its region");
        }
        if (r->dirty) {
            throw TessMeshInvariantError("sweep: a region is still dirty after an event");
        }
    }
}
