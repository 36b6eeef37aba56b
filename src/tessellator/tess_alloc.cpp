/*
 * Counts allocations per thread and makes a chosen one fail, in the checked build only.
 */
#include "tessellator/tess_alloc.h"

#include <new>

namespace tess {

#ifdef BRV_TESS_CHECKED
namespace {
thread_local int64_t t_allocationsLeft = -1;
thread_local int64_t t_allocationCount = 0;
}  // namespace

void tessAllocate() {
    ++t_allocationCount;
    if (t_allocationsLeft < 0) {
        return;
    }
    // The countdown stays at 0, so later calls throw too, until failAllocationAfter() sets it
    // again.
    if (t_allocationsLeft == 0) {
        throw std::bad_alloc();
    }
    --t_allocationsLeft;
}

void failAllocationAfter(int64_t count) noexcept { t_allocationsLeft = count; }

int64_t allocationCount() noexcept { return t_allocationCount; }
#endif

}  // namespace tess
