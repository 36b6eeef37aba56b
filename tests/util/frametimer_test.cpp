#include "util/frametimer.h"

#include <gtest/gtest.h>

namespace {

// A counter in milliseconds that the test moves by hand (frequency 1000).
int64_t g_fakeCount = 0;
int64_t fakeCounter() { return g_fakeCount; }

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fakeCount = 5000;
        timer.setBase(1000);
    }
    double frameAfter(int64_t milliseconds) {
        g_fakeCount += milliseconds;
        return timer.update();
    }
    FrameTimer timer{&fakeCounter};
};

TEST_F(FrameTimerTest, StartsAtTheInitialDelta) { EXPECT_DOUBLE_EQ(timer.frameDelta(), 0.0001); }

TEST_F(FrameTimerTest, SettlesOnASteadyRateAfterFiveFrames) {
    double delta = 0;
    for (int frame = 0; frame < 4; ++frame) {
        delta = frameAfter(10);
        EXPECT_GT(delta, 0.0001);
        EXPECT_LT(delta, 0.01);
    }
    delta = frameAfter(10);
    EXPECT_NEAR(delta, 0.01, 1e-12);
    EXPECT_NEAR(frameAfter(10), 0.01, 1e-12);
}

TEST_F(FrameTimerTest, CapsAStallAtAQuarterSecond) {
    for (int frame = 0; frame < 5; ++frame) {
        frameAfter(10);
    }
    // A two-second stall adds 0.25 in place of one 0.01: the mean rises by 0.048.
    EXPECT_NEAR(frameAfter(2000), 0.01 + (0.25 - 0.01) / 5, 1e-12);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_GT(frameAfter(10), 0.01 + 1e-9);
    }
    EXPECT_NEAR(frameAfter(10), 0.01, 1e-12);
}

TEST_F(FrameTimerTest, FirstFrameMeasuresFromTheBase) {
    // The first call writes ring slot 1; slot 0 and the others keep their start values.
    EXPECT_NEAR(frameAfter(100), (0.1 + 4 * 0.0001) / 5, 1e-12);
}

TEST(FrameTimer, WithoutFrequencyCountsAreMilliseconds) {
    g_fakeCount = 0;
    FrameTimer timer(&fakeCounter);
    timer.setBase(0);
    g_fakeCount = 20;
    EXPECT_NEAR(timer.update(), (0.02 + 4 * 0.0001) / 5, 1e-12);
}

TEST(FrameTimer, ProcessTimerPublishesTheGlobal) {
    EXPECT_DOUBLE_EQ(g_frameDelta, 0.0001);
    set_frame_timer_base();
    const double delta = update_frame_time();
    EXPECT_EQ(delta, g_frameDelta);
    EXPECT_GT(g_frameDelta, 0.0);
}

}  // namespace
