// The modulator plot's sample rings: how they follow the beat, step back, restart after jumps, and
// read samples that were never computed.
#include "scenes/modulators/modulator_history.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A sampler whose value for note j of track t at beat b is t x 100 + j + b, counting its calls.
struct CountingSampler {
    int calls = 0;
    std::vector<float> beats;
    ModulatorHistory::Sampler sampler() {
        return [this](uint32_t track, float beat, std::vector<float>& values) {
            ++calls;
            if (track == 0) beats.push_back(beat);
            for (size_t note = 0; note < values.size(); ++note) {
                values[note] = static_cast<float>(track) * 100.0f + static_cast<float>(note) + beat;
            }
        };
    }
};

TEST(ModulatorHistory, EverySampleStartsUncomputed) {
    const ModulatorHistory history({3, 1});
    ASSERT_EQ(history.trackCount(), 2u);
    EXPECT_EQ(history.noteCount(0), 3);
    EXPECT_EQ(history.noteCount(1), 1);
    for (const int32_t x : {0, 255, 511}) {
        EXPECT_TRUE(std::isnan(history.stored(0, 2, x)));
        // Drawn on the band's base line instead of reaching the GL as NaN.
        EXPECT_EQ(history.sample(0, 2, x), 0.0f);
    }
}

TEST(ModulatorHistory, FirstFollowAtBeatZeroFillsTheRightHalf) {
    ModulatorHistory history({2});
    CountingSampler counter;
    history.follow(0.0f, counter.sampler());
    ASSERT_GE(counter.beats.size(), 254u);
    ASSERT_LE(counter.beats.size(), 256u);
    EXPECT_NEAR(counter.beats.front(), 0.02f, 1e-5f);
    EXPECT_NEAR(history.newestTime(), 5.1f, 0.021f);
    // The newest sample at the right edge, the left half still uncomputed.
    EXPECT_NEAR(history.sample(0, 1, 511), 1.0f + history.newestTime(), 1e-4f);
    EXPECT_NEAR(history.sample(0, 0, 512 - static_cast<int32_t>(counter.beats.size())), 0.02f, 1e-4f);
    EXPECT_TRUE(std::isnan(history.stored(0, 0, 200)));
    EXPECT_EQ(history.sample(0, 0, 200), 0.0f);
}

TEST(ModulatorHistory, SmallStepsForwardAddOneSampleEach) {
    ModulatorHistory history({1});
    CountingSampler counter;
    history.follow(0.0f, counter.sampler());
    const int before = counter.calls;
    const int32_t cursor = history.cursor();
    history.follow(0.1f, counter.sampler());
    EXPECT_GE(counter.calls - before, 4);
    EXPECT_LE(counter.calls - before, 6);
    EXPECT_EQ(history.cursor(), (cursor + counter.calls - before) % 512);
}

TEST(ModulatorHistory, AJumpForwardRestartsTenBeatsBack) {
    ModulatorHistory history({1, 2});
    CountingSampler counter;
    history.follow(0.0f, counter.sampler());
    counter.beats.clear();
    history.follow(100.0f, counter.sampler());
    // 15.36 beats of 0.02: the whole ring and half again, from 10.24 beats before the beat.
    EXPECT_GE(counter.beats.size(), 766u);
    EXPECT_LE(counter.beats.size(), 768u);
    EXPECT_NEAR(counter.beats.front(), 100.0f - 10.24f + 0.02f, 1e-3f);
    // Every slot is computed now; the oldest is 10.24 beats before the newest.
    EXPECT_FALSE(std::isnan(history.stored(1, 1, 0)));
    EXPECT_NEAR(history.sample(1, 1, 511) - history.sample(1, 1, 0), 511 * 0.02f, 0.01f);
}

TEST(ModulatorHistory, SmallStepsBackFillTheOldEndAndBigOnesRestart) {
    ModulatorHistory history({1});
    CountingSampler counter;
    history.follow(50.0f, counter.sampler());
    const float newest = history.newestTime();
    counter.beats.clear();
    history.follow(49.9f, counter.sampler());
    ASSERT_GE(counter.beats.size(), 4u);
    ASSERT_LE(counter.beats.size(), 6u);
    // Stepping back stores the samples 10.24 beats before each former newest time.
    EXPECT_NEAR(counter.beats.front(), newest - 10.24f, 1e-3f);
    EXPECT_LT(history.newestTime(), newest);
    EXPECT_NEAR(history.sample(0, 0, 0), counter.beats.back(), 1e-3f);
    EXPECT_NEAR(history.sample(0, 0, 511), history.newestTime(), 1e-3f);

    // Further back than the window: start again 10.24 beats before the beat.
    counter.beats.clear();
    history.follow(10.0f, counter.sampler());
    EXPECT_GE(counter.beats.size(), 766u);
    EXPECT_NEAR(counter.beats.front(), 10.0f - 10.24f + 0.02f, 1e-3f);
}

}  // namespace
