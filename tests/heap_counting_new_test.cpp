// The capture build's counting operator new: every allocation of the engine counts, and while the
// count leaves out the GL driver, an allocation made inside a driver's library does not.
#include <gtest/gtest.h>

#include <memory>

#include "util/heap_count.h"

extern "C" int stand_in_driver_compile(int value);

namespace {

uint64_t allocationsOf(auto work) {
    const uint64_t before = g_heapAllocations.load(std::memory_order_relaxed);
    work();
    return g_heapAllocations.load(std::memory_order_relaxed) - before;
}

int* volatile g_engineBlock = nullptr;  // seen from outside, so that the compiler keeps the allocation

__attribute__((noinline)) int engineAllocation(int value) {
    const auto block = std::make_unique<int>(value);
    g_engineBlock = block.get();
    return *block + 1;
}

struct LeavingOutDriver {
    explicit LeavingOutDriver(bool on) { g_heapCountLeavesOutGlDriver = on; }
    ~LeavingOutDriver() { g_heapCountLeavesOutGlDriver = false; }
};

}  // namespace

TEST(HeapCountingNew, CountsTheEnginesAllocationsWhetherOrNotTheDriversAreLeftOut) {
    for (const bool leaveOut : {false, true}) {
        const LeavingOutDriver scope(leaveOut);
        EXPECT_EQ(allocationsOf([] { EXPECT_EQ(engineAllocation(3), 4); }), 1u) << leaveOut;
    }
}

TEST(HeapCountingNew, LeavesOutTheDriversAllocationsOnlyWhenAsked) {
    {
        const LeavingOutDriver scope(true);
        EXPECT_EQ(allocationsOf([] { EXPECT_EQ(stand_in_driver_compile(5), 6); }), 0u);
    }
    // Without the stack walk (a driver that generates no code) every allocation counts.
    EXPECT_EQ(allocationsOf([] { EXPECT_EQ(stand_in_driver_compile(5), 6); }), 1u);
}
