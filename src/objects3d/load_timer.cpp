/*
 * Measures how long a scope lasts: construction notes a steady-clock start, and destruction logs
 * the elapsed milliseconds as text in a unit that suits their size.
 */
#include "objects3d/load_timer.h"

#include <utility>

#include <fmt/core.h>

#include "util/log/log.h"

std::string LoadTimeText(const std::string& label, int64_t milliseconds) {
    if (milliseconds < 1000) return fmt::format("{} finished, time elapsed: {} milliseconds.", label, milliseconds);
    if (milliseconds < 60000) {
        // The remainder is padded to three digits, so 1005 milliseconds reads 1.005 and not 1.5.
        return fmt::format("{} finished, time elapsed: {}.{:03d} seconds\n", label, milliseconds / 1000,
                           milliseconds % 1000);
    }
    // Leftover milliseconds are dropped: 125999 gives 2 minutes and 5 seconds.
    return fmt::format("{} finished, time elapsed: {} minutes and {} seconds\n", label, milliseconds / 60000,
                       milliseconds % 60000 / 1000);
}

LoadTimer::LoadTimer(std::string label) : label_(std::move(label)), start_(std::chrono::steady_clock::now()) {}

LoadTimer::~LoadTimer() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    LogVerbose("{}", LoadTimeText(label_, static_cast<int64_t>(elapsed.count())));
}
