/*
 * Converts elapsed milliseconds into whole animation steps, moving each clock's base forward by
 * the time already paid for.
 */
#include "util/ascii/step_clock.h"

#include "platform/clock/clock.h"

namespace {

constexpr uint32_t kRotoZoomStepMs = 20;
constexpr uint32_t kFireStepMs = 16;
constexpr int32_t kMostFireSteps = 5;

// Whether a is later than b on the wrapping clock.
bool later(uint32_t a, uint32_t b) noexcept {
    // The wrapped difference is read as signed: 5 is later than 0xFFFFFFFB, by 10. This holds for
    // gaps below 2^31 ms.
    return static_cast<int32_t>(a - b) > 0;
}

}  // namespace

uint32_t takeRotoZoomSteps(StepClock& clock, uint32_t now) noexcept {
    if (!clock.started || !later(now, clock.base)) {
        return 0;
    }
    // Rounds up: with base 100, time 101 gives one step and base 120.
    const uint32_t steps = (now - clock.base - 1) / kRotoZoomStepMs + 1;
    clock.base += kRotoZoomStepMs * steps;
    return steps;
}

void startRotoZoomClock(StepClock& clock, uint32_t now) noexcept {
    if (!clock.started) {
        clock.started = true;
        clock.base = now;
    }
}

int32_t takeFireSteps(StepClock& clock, uint32_t now) noexcept {
    if (!clock.started) {
        clock.started = true;
        clock.base = now;
    }
    int32_t steps = 0;
    while (!later(clock.base, now)) {
        // Drops the backlog after a long pause: from base 0 at time 200, five steps run and the
        // base jumps to 200.
        if (steps == kMostFireSteps) {
            clock.base = now;
            break;
        }
        clock.base += kFireStepMs;
        ++steps;
    }
    return steps;
}

uint32_t effectMilliseconds() noexcept {
    return static_cast<uint32_t>(platform::milliseconds_since_boot());
}
