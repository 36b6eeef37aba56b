// The number of heap allocations (operator new) the engine has made, for the capture build's
// per-frame report. Only programs that link the counting operator new (src/heap_counting_new.cpp,
// added to every capture build) count; elsewhere the count stays 0.
//
//   const uint64_t before = g_heapAllocations.load(std::memory_order_relaxed);
//
// While g_heapCountLeavesOutGlDriver is set on a thread, an allocation that thread makes inside the
// OpenGL driver's own libraries is not counted: a driver that generates machine code compiles it for
// each new combination of shader and state at its first draw, which is the driver's work, not the
// engine's. Telling the two apart walks the caller's stack on every allocation, which costs far more
// than the allocation itself, so the scene manager sets the flag around a scene's drawing only when
// the driver generates code (gl_driver_generates_code): not with Mesa's no-op driver, under which the
// frame report times the engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

extern std::atomic<uint64_t> g_heapAllocations;
extern thread_local bool g_heapCountLeavesOutGlDriver;

// By the GL_RENDERER string: false for drivers that compile nothing at a draw (Mesa's no-op driver,
// which discards all drawing, and its interpreting software renderer), true for any other.
bool gl_driver_generates_code(std::string_view renderer) noexcept;
