// The number of heap allocations (operator new) the process has made, for the capture build's
// per-frame report. Only programs that link the counting operator new (src/heap_counting_new.cpp,
// added to every capture build) count; elsewhere the count stays 0.
//
//   const uint64_t before = g_heapAllocations.load(std::memory_order_relaxed);
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> g_heapAllocations;
