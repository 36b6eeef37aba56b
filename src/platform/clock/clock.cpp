/*
 * Reads the system clocks for interval timing, uptime and the local time of day, and puts the
 * calling thread to sleep. Each reading function uses a different clock, so their values cannot be
 * compared with one another.
 */
#include "platform/clock/clock.h"

#include <ctime>
#include <thread>
#include <chrono>

namespace platform {

namespace {
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

timespec read_clock(clockid_t clock) noexcept {
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}
}  // namespace

int64_t performance_counter() noexcept {
    // Setting the system time does not move this clock, so two readings can be subtracted;
    // dividing by performance_frequency() gives seconds.
    const timespec now = read_clock(CLOCK_MONOTONIC);
    return int64_t{now.tv_sec} * kNanosecondsPerSecond + now.tv_nsec;
}

int64_t performance_frequency() noexcept { return kNanosecondsPerSecond; }

uint64_t milliseconds_since_boot() noexcept {
    // CLOCK_BOOTTIME keeps counting while the machine sleeps, like an uptime counter should.
    const timespec now = read_clock(CLOCK_BOOTTIME);
    // The fraction is cut off, not rounded: 3 s and 999,999 ns give 3000.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1'000'000u;
}

LocalTime local_time() noexcept {
    const timespec now = read_clock(CLOCK_REALTIME);
    std::tm parts{};
    // localtime_r() fills the caller's own buffer, where localtime() would share one between
    // threads.
    localtime_r(&now.tv_sec, &parts);
    return LocalTime{static_cast<unsigned>(parts.tm_hour), static_cast<unsigned>(parts.tm_min),
                     static_cast<unsigned>(parts.tm_sec), static_cast<unsigned>(now.tv_nsec / 1'000'000)};
}

void sleep_milliseconds(uint32_t milliseconds) noexcept {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
