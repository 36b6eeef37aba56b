// Running out of memory at every allocation in turn: the tessellator reports failure (or finishes
// when nothing it needed failed), never crashes, and frees everything (checked by the sanitizers).
#include <gtest/gtest.h>

#include "polygon_check.h"
#include "tessellator/tess_alloc.h"
#include "tessellator/tessellator.h"

namespace {

struct AllocationGuard {
    ~AllocationGuard() { tess::failAllocationAfter(-1); }
};

TEST(TessellatorFailure, EveryAllocationFailureEndsInACleanResult) {
    const Polygon polygons[] = {
        starPolygon(300, 10.0f, 4.0f),                              // big enough for second blocks
        randomPolygon(42, 60, 40),                                  // many crossings: heap growth
        Polygon{{0, 0}, {4, 4}, {4, 0}, {0, 4}},                     // a crossing
        Polygon{{0, 0}, {0, 0}, {3, 0}, {3, 3}, {3, 0}, {0, 3}},     // degenerate edges
    };
    AllocationGuard guard;
    for (const Polygon& polygon : polygons) {
        tess::failAllocationAfter(-1);
        const Triangulation expected = tessellatePolygon(polygon);
        ASSERT_EQ(expected.result, 1);
        const int64_t before = tess::allocationCount();
        tessellatePolygon(polygon);
        const int64_t needed = tess::allocationCount() - before;
        ASSERT_GT(needed, 3);

        for (int64_t failAt = 0; failAt < needed; ++failAt) {
            tess::failAllocationAfter(failAt);
            const Triangulation t = tessellatePolygon(polygon);
            tess::failAllocationAfter(-1);
            // Every allocation of a run is needed: failing any one fails the run.
            EXPECT_EQ(t.result, 0) << "allocation " << failAt << " of " << needed;
            EXPECT_TRUE(t.elements.empty());
        }
    }
}

TEST(TessellatorFailure, CreateReturnsNothingWhenItsPoolCannotBeMade) {
    AllocationGuard guard;
    tess::failAllocationAfter(0);
    EXPECT_EQ(Tessellator::create(), nullptr);
    tess::failAllocationAfter(1);
    EXPECT_EQ(Tessellator::create(), nullptr);
    tess::failAllocationAfter(2);
    EXPECT_NE(Tessellator::create(), nullptr);
}

}  // namespace
