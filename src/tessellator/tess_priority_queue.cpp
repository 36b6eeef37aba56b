/*
 * Merges two sources of pending vertices: a sorted index array consumed from its back, and a
 * binary heap. insert() fills the sort array until init() has sorted it and feeds the heap
 * afterwards, so init() has to come between the two phases. minimum() and extractMin() compare the
 * two fronts by the same rule and therefore agree on the vertex. Sorting and heap moves permute
 * order_ and nodes_, not the vertex slots, so a handle stays usable until its vertex leaves.
 */
#include "tessellator/tess_priority_queue.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

#include "tessellator/tess_geom.h"

namespace {
constexpr std::size_t at(int32_t index) noexcept { return static_cast<std::size_t>(index); }
}  // namespace

TessPriorityQueue::TessPriorityQueue(int32_t capacity) {
    capacity = capacity < 1 ? 1 : capacity;
    tess::tessAllocate();
    // The extra slot leaves index 0 unused, so that 0 can mean "no free handle" and node / 2 == 0
    // can mean "no parent".
    nodes_.assign(at(capacity) + 1, 0);
    tess::tessAllocate();
    handles_.assign(at(capacity) + 1, HandleSlot{});
    tess::tessAllocate();
    sortArray_.assign(at(capacity), nullptr);
    heapCapacity_ = capacity;
    sortCapacity_ = capacity;
    // Node 1 holds handle 1, whose vertex is none: the minimum of an empty heap is none.
    nodes_[1] = 1;
    handles_[1].vertex = nullptr;
    handles_[1].node = 1;
}

// ---- heap ----

void TessPriorityQueue::place(int32_t node, int32_t handle) noexcept {
    nodes_[at(node)] = handle;
    handles_[at(handle)].node = node;
}

// Moves the earlier child up into the hole until the handle's vertex is not after either child,
// then writes the handle there. tessBefore also holds for equal positions, so a tie ends the
// descent.
void TessPriorityQueue::sinkDown(int32_t node) noexcept {
    const int32_t handle = nodes_[at(node)];
    for (;;) {
        int32_t child = node * 2;
        if (child < heapSize_ && tessBefore(nodeVertex(child + 1), nodeVertex(child))) {
            ++child;
        }
        if (child > heapSize_ || tessBefore(handles_[at(handle)].vertex, nodeVertex(child))) {
            place(node, handle);
            return;
        }
        place(node, nodes_[at(child)]);
        node = child;
    }
}

void TessPriorityQueue::floatUp(int32_t node) noexcept {
    const int32_t handle = nodes_[at(node)];
    for (;;) {
        const int32_t parent = node / 2;
        if (parent == 0 || tessBefore(nodeVertex(parent), handles_[at(handle)].vertex)) {
            place(node, handle);
            return;
        }
        place(node, nodes_[at(parent)]);
        node = parent;
    }
}

// Goes from the last node to the root, so both subtrees of a node are heaps before it sinks. The
// flag then makes heapInsert() float each later entry into place.
void TessPriorityQueue::heapInit() noexcept {
    for (int32_t i = heapSize_; i >= 1; --i) {
        sinkDown(i);
    }
    heapInitialised_ = true;
}

int32_t TessPriorityQueue::heapInsert(TessVertex* vertex) {
    const int32_t node = heapSize_ + 1;
    // Grows once the heap would be more than half full: at capacity 8 the fifth entry gives 10 > 8
    // and doubles it to 16.
    if (node * 2 > heapCapacity_) {
        // Both arrays grow before anything changes, so a failure keeps every handle valid.
        const int32_t capacity = heapCapacity_ * 2;
        tess::tessAllocate();
        std::vector<int32_t> nodes(at(capacity) + 1, 0);
        tess::tessAllocate();
        std::vector<HandleSlot> handles(at(capacity) + 1, HandleSlot{});
        std::copy(nodes_.begin(), nodes_.end(), nodes.begin());
        std::copy(handles_.begin(), handles_.end(), handles.begin());
        nodes_.swap(nodes);
        handles_.swap(handles);
        heapCapacity_ = capacity;
    }
    heapSize_ = node;
    int32_t handle = node;
    // With no handle free, handles 1 to node - 1 are all in use, so the node number itself is an
    // unused handle. Otherwise the free list, chained through the slots' node field, supplies one.
    if (freeHandles_ != 0) {
        handle = freeHandles_;
        freeHandles_ = handles_[at(handle)].node;
    }
    nodes_[at(node)] = handle;
    handles_[at(handle)].node = node;
    handles_[at(handle)].vertex = vertex;
    if (heapInitialised_) {
        floatUp(node);
    }
    return handle;
}

TessVertex* TessPriorityQueue::heapExtractMin() noexcept {
    const int32_t handleMin = nodes_[1];
    TessVertex* vertexMin = handles_[at(handleMin)].vertex;
    if (heapSize_ > 0) {
        // The last entry fills the root. If it was the only one, node 1 keeps the handle freed
        // here, whose vertex becomes null, so heapMinimum() still reports none.
        place(1, nodes_[at(heapSize_)]);
        handles_[at(handleMin)].vertex = nullptr;
        handles_[at(handleMin)].node = freeHandles_;
        freeHandles_ = handleMin;
        if (--heapSize_ > 0) {
            sinkDown(1);
        }
    }
    return vertexMin;
}

void TessPriorityQueue::heapRemove(int32_t handle) noexcept {
    const int32_t node = handles_[at(handle)].node;
    place(node, nodes_[at(heapSize_)]);
    if (node <= --heapSize_) {
        // The entry moved into the hole may belong higher or lower. With keys 1, 10, 2, 11, 12, 3
        // in nodes 1 to 6, removing node 4 puts 3 under 10, so it floats up to node 2.
        if (node <= 1 || tessBefore(nodeVertex(node / 2), nodeVertex(node))) {
            sinkDown(node);
        } else {
            floatUp(node);
        }
    }
    handles_[at(handle)].vertex = nullptr;
    handles_[at(handle)].node = freeHandles_;
    freeHandles_ = handle;
}

// ---- sort array and the queue ----

int32_t TessPriorityQueue::insert(TessVertex* vertex) {
    if (initialised_) {
        return heapInsert(vertex);
    }
    const int32_t index = sortSize_;
    if (index + 1 >= sortCapacity_) {
        const int32_t capacity = sortCapacity_ * 2;
        tess::tessAllocate();
        sortArray_.resize(at(capacity), nullptr);
        sortCapacity_ = capacity;
    }
    sortArray_[at(index)] = vertex;
    sortSize_ = index + 1;
    // Entry 0 becomes -1; the offset keeps it negative, and remove() tells the two kinds of handle
    // apart by sign.
    return -(index + 1);
}

// Quicksort down to short ranges, which insertion sort finishes. The order is descending so that
// taking the smallest vertex only lowers sortSize_. The fixed seed makes the pivot choices
// repeatable for the same input.
void TessPriorityQueue::sortOrder() {
    // Strictly below in sweep order.
    auto below = [](const TessVertex* u, const TessVertex* v) { return !tessBefore(v, u); };

    struct Range {
        int32_t p;
        int32_t r;
    };
    std::array<Range, 50> stack{};
    std::size_t top = 0;
    stack[top++] = Range{0, sortSize_ - 1};
    uint32_t seed = kSortSeed;
    while (top > 0) {
        --top;
        int32_t p = stack[top].p;
        int32_t r = stack[top].r;
        while (r - p > kInsertionSortMax - 1) {
            seed = seed * 1539415821u + 1u;
            const int32_t pivotAt = p + static_cast<int32_t>(seed % static_cast<uint32_t>(r - p + 1));
            // With the pivot at p and tessBefore true for equal vertices, the first scans stop at
            // p at the latest; after that the swapped entries bound them.
            std::swap(order_[at(pivotAt)], order_[at(p)]);
            const TessVertex* pivot = orderVertex(p);
            int32_t i = p - 1;
            int32_t j = r + 1;
            do {
                do {
                    ++i;
                } while (!tessBefore(orderVertex(i), pivot));
                do {
                    --j;
                } while (!tessBefore(pivot, orderVertex(j)));
                std::swap(order_[at(i)], order_[at(j)]);
            } while (i < j);
            // The loop's last swap came after the scans had met or crossed, so it is undone.
            std::swap(order_[at(i)], order_[at(j)]);
            // The larger part waits on the stack, which keeps its depth logarithmic.
            assert(top < stack.size());
            if (i - p < r - j) {
                stack[top++] = Range{j + 1, r};
                r = i - 1;
            } else {
                stack[top++] = Range{p, i - 1};
                p = j + 1;
            }
        }
        for (int32_t i = p + 1; i <= r; ++i) {
            const int32_t moving = order_[at(i)];
            const TessVertex* vertex = sortArray_[at(moving)];
            int32_t j = i;
            for (; j > p && below(orderVertex(j - 1), vertex); --j) {
                order_[at(j)] = order_[at(j - 1)];
            }
            order_[at(j)] = moving;
        }
    }
}

void TessPriorityQueue::init() {
    tess::tessAllocate();
    order_.resize(at(sortSize_));
    for (int32_t i = 0; i < sortSize_; ++i) {
        order_[at(i)] = i;
    }
    if (sortSize_ > 1) {
        sortOrder();
    }
    sortCapacity_ = sortSize_;
    initialised_ = true;
    heapInit();
}

// Trims entries that remove() has nulled, so that the back of order_ names a live vertex;
// minimum() and extractMin() compare it without a null test.
void TessPriorityQueue::shrinkSortFront() noexcept {
    while (sortSize_ > 0 && orderVertex(sortSize_ - 1) == nullptr) {
        --sortSize_;
    }
}

TessVertex* TessPriorityQueue::minimum() const noexcept {
    // Until init() has run, empty() is therefore true even if vertices were inserted.
    if (!initialised_) {
        return nullptr;
    }
    if (sortSize_ == 0) {
        return heapMinimum();
    }
    TessVertex* sortMin = orderVertex(sortSize_ - 1);
    if (!heapEmpty()) {
        TessVertex* heapMin = heapMinimum();
        if (tessBefore(heapMin, sortMin)) {
            return heapMin;
        }
    }
    return sortMin;
}

TessVertex* TessPriorityQueue::extractMin() noexcept {
    TessVertex* vertex = nullptr;
    if (!initialised_) {
        return nullptr;
    }
    if (sortSize_ == 0) {
        vertex = heapExtractMin();
    } else {
        TessVertex* sortMin = orderVertex(sortSize_ - 1);
        if (!heapEmpty() && tessBefore(heapMinimum(), sortMin)) {
            vertex = heapExtractMin();
        } else {
            --sortSize_;
            shrinkSortFront();
            vertex = sortMin;
        }
    }
    // Heap handles are reused, so a stale queueHandle could later name another vertex and make
    // remove() take out the wrong one.
    if (vertex != nullptr) {
        vertex->queueHandle = kInvalidHandle;
    }
    return vertex;
}

void TessPriorityQueue::remove(int32_t handle) noexcept {
    TessVertex* vertex = nullptr;
    if (handle >= 0) {
        if (handle == kInvalidHandle || at(handle) >= handles_.size()) {
            return;
        }
        // Handle 0 and freed handles have no vertex. Returning here keeps a second removal from
        // linking the same handle into the free list twice.
        vertex = handles_[at(handle)].vertex;
        if (vertex == nullptr) {
            return;
        }
        heapRemove(handle);
    } else {
        // Handle -3 means entry 2. Its slot is only nulled and gets skipped on reaching the back
        // of order_, which is not filled before init().
        const int32_t index = -(handle + 1);
        if (at(index) >= sortArray_.size()) {
            return;
        }
        vertex = sortArray_[at(index)];
        sortArray_[at(index)] = nullptr;
        if (initialised_) {
            shrinkSortFront();
        }
    }
    if (vertex != nullptr) {
        vertex->queueHandle = kInvalidHandle;
    }
}
