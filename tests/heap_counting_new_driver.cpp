// A stand-in for a GL driver's library in the allocation count's test: built as a shared library
// whose file name marks it as a driver's (libbrv_stand_in_dri.so), allocating with operator new as a
// driver that generates code does.
#include <memory>

// Seen from outside, so that the compiler keeps the allocation.
extern "C" __attribute__((visibility("default"))) int* volatile g_standInDriverBlock = nullptr;

extern "C" __attribute__((visibility("default"), noinline)) int stand_in_driver_compile(int value) {
    const auto block = std::make_unique<int>(value);
    g_standInDriverBlock = block.get();
    return *block + 1;
}
