// The process-wide millisecond time bases of the ASCII effects, which advance in fixed steps.
// Times are the low 32 bits of the system's millisecond clock; comparisons survive its wrap.
#pragma once

#include <cstdint>

struct StepClock {
    bool started = false;
    uint32_t base = 0;
};

// Roto-zoom: every step due (one per 20 ms since the base, all of them); the base moves on by the
// steps taken. A clock not yet started gives 0 and is started by startRotoZoomClock.
uint32_t takeRotoZoomSteps(StepClock& clock, uint32_t now) noexcept;
void startRotoZoomClock(StepClock& clock, uint32_t now) noexcept;

// Fire: the steps due (one per 16 ms), at most five; a longer backlog is dropped and the base
// set to now. A clock not yet started starts at now and gives one step.
int32_t takeFireSteps(StepClock& clock, uint32_t now) noexcept;

// The low 32 bits of the system's millisecond clock.
uint32_t effectMilliseconds() noexcept;
