// Allocation accounting of the tessellator: every block, array and record that a tessellation takes
// from the heap passes through tessAllocate() first, so that one place decides what running out of
// memory looks like (std::bad_alloc, which the tessellator turns into a failed result).
//
// The checked build (BRV_TESS_CHECKED) can be told to fail the N-th allocation from now on, so that
// tests walk every failure path; the shipped build only lets the real allocator fail.
#pragma once

#include <cstdint>

namespace tess {

#ifdef BRV_TESS_CHECKED
// Throws std::bad_alloc when the countdown set by failAllocationAfter() runs out.
void tessAllocate();

// The next `count` allocations succeed and the one after fails; a negative count never fails.
void failAllocationAfter(int64_t count) noexcept;

// How many allocations passed through tessAllocate() on this thread so far.
int64_t allocationCount() noexcept;
#else
inline void tessAllocate() {}
#endif

}  // namespace tess
