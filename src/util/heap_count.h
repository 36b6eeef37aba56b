// The number of heap allocations (operator new) the engine has made, for the capture build's
// per-frame report. Only programs that link the counting operator new (src/heap_counting_new.cpp,
// added to every capture build) count; elsewhere the count stays 0.
//
//   const uint64_t before = g_heapAllocations.load(std::memory_order_relaxed);
//
// While g_heapCountLeavesOutGlDriver is set on a thread (the scene manager sets it around a scene's
// drawing), an allocation that thread makes inside the OpenGL driver's own libraries is not counted: a software driver
// compiles machine code for each new combination of shader and state at its first draw, which is
// the driver's work, not the engine's.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> g_heapAllocations;
extern thread_local bool g_heapCountLeavesOutGlDriver;
