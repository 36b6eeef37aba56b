// The sweep's event queue: hands out vertices in sweep order (tessBefore), smallest first.
//
// The vertices known before the sweep are appended to a sort array and sorted once by init(); the
// vertices made during the sweep (edge crossings) go to a binary heap. The minimum is the smaller
// of the two fronts, the heap's on equal positions. insert() returns a handle: positive for the
// heap, -(i + 1) for entry i of the sort array; remove() takes a vertex out by its handle. A vertex
// that leaves the queue, by extraction or removal, gets kInvalidHandle as its queue handle.
// Running out of memory throws std::bad_alloc and leaves the queue as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "tessellator/tess_mesh.h"

class TessPriorityQueue {
public:
    static constexpr int32_t kInvalidHandle = 0x0FFFFFFF;
    static constexpr uint32_t kSortSeed = 2016473283u;
    static constexpr int kInsertionSortMax = 11;  // ranges of this many entries or fewer

    explicit TessPriorityQueue(int32_t capacity);

    int32_t insert(TessVertex* vertex);
    void init();
    TessVertex* extractMin() noexcept;
    TessVertex* minimum() const noexcept;
    void remove(int32_t handle) noexcept;
    bool empty() const noexcept { return minimum() == nullptr; }

private:
    struct HandleSlot {
        TessVertex* vertex = nullptr;
        int32_t node = 0;  // the heap node holding the handle; links free handles while unused
    };

    // The heap part.
    void heapInit() noexcept;
    int32_t heapInsert(TessVertex* vertex);
    TessVertex* heapMinimum() const noexcept { return handles_[static_cast<std::size_t>(nodes_[1])].vertex; }
    bool heapEmpty() const noexcept { return heapSize_ == 0; }
    TessVertex* heapExtractMin() noexcept;
    void heapRemove(int32_t handle) noexcept;
    void sinkDown(int32_t node) noexcept;
    void floatUp(int32_t node) noexcept;
    TessVertex* nodeVertex(int32_t node) const noexcept {
        return handles_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(node)])].vertex;
    }
    void place(int32_t node, int32_t handle) noexcept;

    // The sort part.
    void sortOrder();
    TessVertex* orderVertex(int32_t i) const noexcept {
        return sortArray_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])];
    }
    void shrinkSortFront() noexcept;

    std::vector<int32_t> nodes_;  // 1-based: the handle each node holds
    std::vector<HandleSlot> handles_;
    int32_t heapSize_ = 0;
    int32_t heapCapacity_ = 0;
    int32_t freeHandles_ = 0;  // 0: none free
    bool heapInitialised_ = false;

    std::vector<TessVertex*> sortArray_;
    std::vector<int32_t> order_;  // sort-array indices in descending vertex order
    int32_t sortSize_ = 0;
    int32_t sortCapacity_ = 0;
    bool initialised_ = false;
};
