// The frame timer: the smoothed wall-clock duration of a frame, for what moves by real time rather
// than by the music clock (the free-fly camera, some scenes).
//
// Each update measures the time since the previous one with the performance counter, caps it at
// 0.25 s so that one stall does not throw things across the screen, and publishes the mean of the
// last five deltas as g_frameDelta (0.0001 before the first frame).
#pragma once

#include <array>
#include <cstdint>

// The smoothed frame time in seconds, updated by update_frame_time().
extern double g_frameDelta;

class FrameTimer {
public:
    using CounterSource = int64_t (*)();

    static constexpr double kMaxDelta = 0.25;
    static constexpr double kInitialDelta = 0.0001;

    explicit FrameTimer(CounterSource counter);

    // Takes the current counter value as time 0. A frequency of 0 leaves counts of 1 ms from 0.
    void setBase(int64_t countsPerSecond);

    // Measures one frame and returns the new smoothed frame time. Never measures a zero delta: it
    // waits for the counter to move.
    double update();

    double frameDelta() const noexcept { return frameDelta_; }

private:
    CounterSource counter_;
    int64_t baseCount_ = 0;
    double secondsPerCount_ = 0.0;
    double previousTime_ = 0.0;
    std::array<double, 5> deltas_;
    uint8_t index_ = 0;
    double frameDelta_ = kInitialDelta;
};

// The process's frame timer on the platform's performance counter.
// set_frame_timer_base() is called when the scene manager is built; update_frame_time() once at the
// start of every frame. Both keep g_frameDelta current.
void set_frame_timer_base();
double update_frame_time();
