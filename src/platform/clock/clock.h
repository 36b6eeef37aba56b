// Clocks of the platform: a high-resolution performance counter, a millisecond uptime clock,
// the local wall-clock time and sleeping.
//
// The performance counter is monotonic; performance_frequency() always returns a positive value.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned millisecond = 0;
};

// Counts of a monotonic clock; performance_frequency() counts make one second.
int64_t performance_counter() noexcept;
int64_t performance_frequency() noexcept;

// Milliseconds of a monotonic clock that starts at system boot.
uint64_t milliseconds_since_boot() noexcept;

LocalTime local_time() noexcept;

void sleep_milliseconds(uint32_t milliseconds) noexcept;

}  // namespace platform
