// The global operator new of capture builds: every allocation is counted (util/heap_count.h) and
// then served by malloc, as the standard one is. While the count leaves out the GL driver, the
// caller's stack is looked at: an allocation with a driver library's code among its nearest
// callers is the driver's and goes uncounted.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <execinfo.h>
#include <link.h>

#include "util/heap_count.h"

namespace {

struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

// The executable segments of the driver's libraries, read once the first time they are needed:
// that is during a frame, long after the GL context (and with it the driver) was made.
struct DriverCode {
    std::array<CodeRange, 64> ranges{};
    std::size_t count = 0;
    bool read = false;
};
DriverCode g_driverCode;

// The libraries that make up Mesa's drivers and the code generator its software renderer uses.
bool isDriverLibrary(const char* path) {
    static constexpr std::array<const char*, 4> kNames{"_dri.so", "libLLVM", "libgallium", "libglapi"};
    for (const char* name : kNames) {
        if (std::strstr(path, name) != nullptr) return true;
    }
    return false;
}

int addDriverRanges(dl_phdr_info* info, std::size_t, void* data) {
    auto& code = *static_cast<DriverCode*>(data);
    if (info->dlpi_name == nullptr || !isDriverLibrary(info->dlpi_name)) return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && code.count < code.ranges.size(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        code.ranges[code.count++] = {begin, begin + segment.p_memsz};
    }
    return 0;
}

bool inDriverCode(const void* address) {
    const auto value = reinterpret_cast<uintptr_t>(address);
    for (std::size_t i = 0; i < g_driverCode.count; ++i) {
        if (value >= g_driverCode.ranges[i].begin && value < g_driverCode.ranges[i].end) return true;
    }
    return false;
}

// Whether the allocation being made comes from the driver. Its direct caller may be the C++
// library on the driver's behalf, so a few callers are looked at, not only the first.
thread_local bool t_lookingAtCallers = false;

bool madeByDriver() {
    if (t_lookingAtCallers) return true;  // the unwinder's own first-use allocations are not the engine's
    t_lookingAtCallers = true;
    if (!g_driverCode.read) {
        dl_iterate_phdr(addDriverRanges, &g_driverCode);
        g_driverCode.read = true;
    }
    std::array<void*, 8> callers{};
    const int depth = backtrace(callers.data(), static_cast<int>(callers.size()));
    bool driver = false;
    for (int i = 0; i < depth && !driver; ++i) driver = inDriverCode(callers[static_cast<std::size_t>(i)]);
    t_lookingAtCallers = false;
    return driver;
}

void count() {
    if (g_heapCountLeavesOutGlDriver && madeByDriver()) return;
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* counted(std::size_t size) {
    count();
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAligned(std::size_t size, std::align_val_t alignment) {
    count();
    const auto align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace
void* operator new(std::size_t size) {
    if (void* block = counted(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = counted(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = countedAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* block = countedAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
