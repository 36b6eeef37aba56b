/*
 * Times frames by polling a counter and averaging the last five capped deltas held in a ring. The
 * free functions share one timer, created at first use; setBase must run before update, since
 * until then a count is worth 0 seconds and the wait would never end.
 */
#include "util/frametimer.h"

#include <algorithm>
#include <numeric>

#include "platform/clock/clock.h"

double g_frameDelta = FrameTimer::kInitialDelta;

FrameTimer::FrameTimer(CounterSource counter) : counter_(counter) { deltas_.fill(kInitialDelta); }

void FrameTimer::setBase(int64_t countsPerSecond) {
    secondsPerCount_ = 0.001;
    if (countsPerSecond != 0) {
        secondsPerCount_ = 1.0 / static_cast<double>(countsPerSecond);
        baseCount_ = counter_();
    }
}

double FrameTimer::update() {
    index_ = static_cast<uint8_t>((index_ + 1) % deltas_.size());
    double now = 0.0;
    do {
        now = static_cast<double>(counter_() - baseCount_) * secondsPerCount_;
    } while (now == previousTime_);
    deltas_[index_] = std::min(now - previousTime_, kMaxDelta);
    previousTime_ = now;
    // Multiplying by 0.2 divides by the five slots: one capped 0.25 among four of 0.01 gives
    // 0.058.
    frameDelta_ = std::accumulate(deltas_.begin(), deltas_.end(), 0.0) * 0.2;
    return frameDelta_;
}

namespace {
FrameTimer& processFrameTimer() {
    static FrameTimer timer(&platform::performance_counter);
    return timer;
}
}  // namespace

void set_frame_timer_base() { processFrameTimer().setBase(platform::performance_frequency()); }

double update_frame_time() {
    g_frameDelta = processFrameTimer().update();
    return g_frameDelta;
}
