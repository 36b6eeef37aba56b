/*
 * Steps one shared 32-bit state, wrapping modulo 2^32, and returns its bits 16 to 30; seed 1 first
 * gives 41.
 */
#include "platform/random/random.h"

namespace platform {

namespace {
uint32_t g_state = 1;
}

void srand(uint32_t seed) noexcept { g_state = seed; }

int rand() noexcept {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fffu);
}

}  // namespace platform
