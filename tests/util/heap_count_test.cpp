// Which GL drivers the allocation count walks the stack for, by their renderer strings.
#include <gtest/gtest.h>

#include <string_view>

#include "util/heap_count.h"

TEST(HeapCount, LeavesOutTheDriverOnlyUnderADriverThatGeneratesCode) {
    const struct {
        std::string_view renderer;
        bool generatesCode;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", true},
        {"NOOP", false},
        {"softpipe", false},
        {"", true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(gl_driver_generates_code(entry.renderer), entry.generatesCode) << entry.renderer;
    }
}
