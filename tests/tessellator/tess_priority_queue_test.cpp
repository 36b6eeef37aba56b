/*
 * Checks that vertices leave the queue in sweep order, whichever of its two stores they were put
 * in. Vertices inserted before init() go to an array that init() sorts, and later ones go to a
 * heap; extractMin() takes the smaller front of the two. The caller keeps the handle from insert()
 * in the vertex, where its sign tells the stores apart: negative for the array, positive for the
 * heap. Extracting or removing a vertex resets that handle.
 */
#include "tessellator/tess_priority_queue.h"

#include <algorithm>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "tessellator/tess_geom.h"

namespace {

// Vertices on a small grid so that many share a position.
std::deque<TessVertex> gridVertices(int count, uint32_t seed) {
    std::deque<TessVertex> vertices;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        TessVertex v;
        // With 7 by 5 = 35 possible positions, any count above 35 is bound to contain duplicates.
        v.sx = static_cast<float>((state >> 16) % 7);
        state = state * 214013u + 2531011u;
        v.sy = static_cast<float>((state >> 16) % 5);
        vertices.push_back(v);
    }
    return vertices;
}

std::vector<TessVertex*> drain(TessPriorityQueue& queue) {
    std::vector<TessVertex*> out;
    // An empty queue returns null, which ends the loop.
    while (TessVertex* v = queue.extractMin()) {
        EXPECT_EQ(v->queueHandle, TessPriorityQueue::kInvalidHandle);
        out.push_back(v);
    }
    return out;
}

void expectSorted(const std::vector<TessVertex*>& out) {
    for (std::size_t i = 1; i < out.size(); ++i) {
        // tessBefore also holds for equal positions, so neighbouring duplicates pass.
        EXPECT_TRUE(tessBefore(out[i - 1], out[i])) << "at " << i;
    }
}

TEST(TessPriorityQueue, SortsEverySizeAroundTheInsertionSortCutoff) {
    // 11 entries are sorted by insertion only, 12 partition once; both must come out in order.
    for (int count : {0, 1, 2, 10, 11, 12, 13, 40, 500}) {
        std::deque<TessVertex> vertices = gridVertices(count, static_cast<uint32_t>(count));
        TessPriorityQueue queue(4);  // small capacity: the sort array has to grow
        for (TessVertex& v : vertices) {
            v.queueHandle = queue.insert(&v);
            EXPECT_LT(v.queueHandle, 0);
        }
        queue.init();
        const std::vector<TessVertex*> out = drain(queue);
        EXPECT_EQ(out.size(), static_cast<std::size_t>(count));
        expectSorted(out);
    }
}

TEST(TessPriorityQueue, MergesHeapAndSortArrayAndPrefersTheHeapOnEqualPositions) {
    std::deque<TessVertex> sorted = gridVertices(30, 3);
    TessPriorityQueue queue(static_cast<int32_t>(sorted.size()) + 8);
    for (TessVertex& v : sorted) {
        v.queueHandle = queue.insert(&v);
    }
    queue.init();
    // Added after init: the heap, growing well past its first capacity with handles kept valid.
    std::deque<TessVertex> added = gridVertices(200, 11);
    for (TessVertex& v : added) {
        v.queueHandle = queue.insert(&v);
        EXPECT_GT(v.queueHandle, 0);
    }
    // No grid coordinate is negative, so (0, 0) is the smallest position possible. The added
    // vertices must include one, or the check that the heap wins ties would prove nothing.
    const TessVertex* heapFirst = nullptr;
    for (TessVertex& v : added) {
        if (v.sx == 0 && v.sy == 0) {
            heapFirst = &v;
            break;
        }
    }
    ASSERT_NE(heapFirst, nullptr);
    const TessVertex* first = queue.extractMin();
    EXPECT_EQ(first->sx, 0);
    EXPECT_EQ(first->sy, 0);
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [&](const TessVertex& v) { return &v == first; }));
    std::vector<TessVertex*> out = drain(queue);
    // Puts the vertex taken earlier back in front, so that all 30 + 200 are counted and checked
    // for order.
    out.insert(out.begin(), const_cast<TessVertex*>(first));
    EXPECT_EQ(out.size(), 230u);
    expectSorted(out);
}

TEST(TessPriorityQueue, RemovedVerticesNeverComeOut) {
    std::deque<TessVertex> sorted = gridVertices(50, 5);
    TessPriorityQueue queue(8);
    for (TessVertex& v : sorted) {
        v.queueHandle = queue.insert(&v);
    }
    queue.init();
    std::deque<TessVertex> added = gridVertices(50, 6);
    for (TessVertex& v : added) {
        v.queueHandle = queue.insert(&v);
    }
    std::vector<const TessVertex*> removed;
    // The indices 0, 3, ... 48 are 17 in number and each removes one vertex from either store, so
    // 34 go and 66 remain.
    for (std::size_t i = 0; i < 50; i += 3) {
        queue.remove(sorted[i].queueHandle);
        queue.remove(added[i].queueHandle);
        removed.push_back(&sorted[i]);
        removed.push_back(&added[i]);
    }
    for (const TessVertex* v : removed) {
        EXPECT_EQ(v->queueHandle, TessPriorityQueue::kInvalidHandle);
    }
    const std::vector<TessVertex*> out = drain(queue);
    EXPECT_EQ(out.size(), 100u - removed.size());
    expectSorted(out);
    for (const TessVertex* v : out) {
        EXPECT_EQ(std::find(removed.begin(), removed.end(), v), removed.end());
    }
    // Removed entries must not linger: once drained, the queue has no minimum and reports itself
    // empty.
    EXPECT_EQ(queue.minimum(), nullptr);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
