#include "util/heap_count.h"

std::atomic<uint64_t> g_heapAllocations{0};
thread_local bool g_heapCountLeavesOutGlDriver = false;
