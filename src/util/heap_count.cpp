/*
 * Defines the allocation counter and the per-thread flag, and tells renderers apart by how their
 * name begins, case included.
 */
#include "util/heap_count.h"

#include <array>

std::atomic<uint64_t> g_heapAllocations{0};
thread_local bool g_heapCountLeavesOutGlDriver = false;

bool gl_driver_generates_code(std::string_view renderer) noexcept {
    static constexpr std::array<std::string_view, 2> kNoCode{"NOOP", "softpipe"};
    for (const std::string_view name : kNoCode) {
        if (renderer.starts_with(name)) return false;
    }
    return true;
}
