// The planet ribbons' note table, their ring buffer of sampled envelopes and the ribbon strips.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/tz22planetribbons/ribbon_history.h"

namespace {

// Every note's value at a time is the time itself, so a slot shows when it was sampled.
struct ClockSampler {
    // The buffer is a member because the call operator returns a reference to it. Its 17 values
    // match the number of keys in the ribbon table.
    std::vector<float> values = std::vector<float>(17);
    // Each call overwrites the same buffer, so a returned reference shows the latest time only.
    // The tests pass the sampler with std::ref, which keeps them all on this one instance.
    const std::vector<float>& operator()(double beats) {
        for (float& v : values) v = static_cast<float>(beats);
        return values;
    }
};

// Ribbon k follows the single note k, so each ribbon has one source and its slots show plain
// sample times.
std::array<std::vector<size_t>, kMaxRibbons> firstNotes() {
    std::array<std::vector<size_t>, kMaxRibbons> indices;
    for (size_t k = 0; k < indices.size(); ++k) indices[k] = {k};
    return indices;
}

TEST(RibbonNotesTest, RibbonCountFollowsTheTracksNotesUpToSeven) {
    EXPECT_EQ(ribbonCount(5), 5);
    EXPECT_EQ(ribbonCount(7), 7);
    EXPECT_EQ(ribbonCount(12), 7);
    EXPECT_EQ(ribbonCount(0), 0);
}

TEST(RibbonNotesTest, EveryKeyOfTheTableIsLookedUpAtItsLastPosition) {
    // The keys are joined in table order, so each key's position in this list equals its place in
    // the table, until key 66 is added again.
    std::vector<uint8_t> keys;
    for (const auto& ribbon : ribbonKeys()) keys.insert(keys.end(), ribbon.begin(), ribbon.end());
    ASSERT_EQ(keys.size(), 17u);
    // Key 66 first stands at position 1, so ribbon 0 would have the indices 0, 1, 2. The later
    // position wins and makes them 0, 17, 2.
    keys.push_back(66);  // key 66 again, at position 17
    const auto indices = ribbonNoteIndices(keys);
    EXPECT_EQ(indices[0], (std::vector<size_t>{0, 17, 2}));
    EXPECT_EQ(indices[4], (std::vector<size_t>{12, 13, 14}));
    EXPECT_EQ(indices[6], (std::vector<size_t>{16}));
    // Position 16 holds the only key of ribbon 6. A table key that is not among the track's keys
    // must throw, not give a wrong index.
    keys.erase(keys.begin() + 16);  // without key 91
    EXPECT_THROW(ribbonNoteIndices(keys), std::out_of_range);
}

TEST(RibbonNotesTest, TheSampleCountIsTruncatedAndAtLeastOne) {
    EXPECT_EQ(ribbonSampleCount(1024.9f), 1024);
    EXPECT_EQ(ribbonSampleCount(1.0f), 1);
    EXPECT_EQ(ribbonSampleCount(0.5f), 1);
    EXPECT_EQ(ribbonSampleCount(-3.0f), 1);
    EXPECT_EQ(ribbonSampleCount(NAN), 1);
}

TEST(RibbonHistoryTest, PlayingForwardTakesOneSamplePerHundredthOfABeat) {
    RibbonHistory history;
    ClockSampler clock;
    const auto notes = firstNotes();
    // 0.055 beats hold five whole steps of 0.01, so samples are taken at 0.01 to 0.05 and the
    // cursor ends at 5. The newest sample lies in slot cursor + 1, here slot 6, and the remaining
    // 0.005 waits for a later update.
    history.update(0.055f, 16, notes, 7, std::ref(clock));
    EXPECT_EQ(history.cursor(), 5);
    ASSERT_EQ(history.histories().size(), 7u);
    EXPECT_EQ(history.histories()[0].size(), 16u);
    EXPECT_NEAR(history.histories()[3][5], 0.04f, 1e-6f) << "slot c + 1 before the cursor moved on";
    EXPECT_NEAR(history.histories()[3][6], 0.05f, 1e-6f);
    // A jump forward larger than the buffer takes one sample at the new time.
    history.update(10.0f, 16, notes, 7, std::ref(clock));
    // The jump spans about 995 steps, far more than the 16 slots, so the cursor moves on by one
    // only and slot 7 gets the value at 10.0.
    EXPECT_EQ(history.cursor(), 6);
    EXPECT_FLOAT_EQ(history.lastTime(), 10.0f);
    EXPECT_FLOAT_EQ(history.histories()[0][7], 10.0f);
}

TEST(RibbonHistoryTest, SeekingBackRefillsEachFreedSlotFromABufferEarlier) {
    RibbonHistory history;
    ClockSampler clock;
    const auto notes = firstNotes();
    // Each step of 0.1 beats is about ten samples, fewer than the 16 slots, so the buffer fills
    // sample by sample and never takes the single-sample jump.
    for (int step = 1; step <= 10; ++step) history.update(0.1f * static_cast<float>(step), 16, notes, 2, std::ref(clock));
    const int64_t cursor = history.cursor();
    const float last = history.lastTime();
    history.update(0.97f, 16, notes, 2, std::ref(clock));
    EXPECT_GE(cursor - history.cursor(), 2);
    // The cursor and the last time must move back together, one slot per 0.01 beats; otherwise
    // slots would no longer match their times.
    EXPECT_EQ(cursor - history.cursor(), std::lround((last - history.lastTime()) / 0.01f));
    EXPECT_LE(history.lastTime(), 0.97f);
    const auto slot = static_cast<size_t>((history.cursor() + 1) % 16);
    // The buffer spans 16 x 0.01 = 0.16 beats, so the slot after the moved cursor holds a value
    // sampled that much before the new last time.
    EXPECT_NEAR(history.histories()[1][slot], history.lastTime() - 0.16f, 1e-4f);
}

TEST(RibbonHistoryTest, SilentNotesLieFlatAndOneSampleStillWorks) {
    RibbonHistory history;
    std::vector<float> quiet(17, -0.5f);
    // The explicit return type makes the lambda hand out a reference to quiet; without it, it
    // would return a copy. The sampled -0.5 must be stored as 0.
    history.update(1.0f, 1, firstNotes(), 3, [&](double) -> const std::vector<float>& { return quiet; });
    ASSERT_EQ(history.histories()[2].size(), 1u);
    EXPECT_EQ(history.histories()[2][0], 0.0f);
    std::vector<float> positions, texcoords, colours;
    ribbonStrip(RibbonShape{}, 2, 3, history.histories()[2], history.cursor(), 1.0f, positions, texcoords, colours);
    EXPECT_EQ(positions.size(), 6u);
    // With one sample, dividing by the sample count less one would give NaN or infinity, which
    // this loop would catch.
    for (const float p : positions) EXPECT_TRUE(std::isfinite(p));
}

TEST(RibbonStripTest, TwoVerticesPerSampleFromTheNewestWithOpacityRising) {
    std::vector<float> samples(8, 0.0f);
    samples[4] = 1.0f;  // the newest, with cursor 3
    RibbonShape shape;
    shape.height = 0.5f;
    std::vector<float> positions, texcoords, colours;
    ribbonStrip(shape, 1, 3, samples, 3, 0.0f, positions, texcoords, colours);
    ASSERT_EQ(positions.size(), 2u * 8u * 3u);
    ASSERT_EQ(colours.size(), 2u * 8u * 4u);
    EXPECT_FLOAT_EQ(positions[1], 0.5f) << "the strip starts with the newest sample";
    EXPECT_FLOAT_EQ(positions[4], 0.5f);
    // Alpha 1 - (age / S)^8: from the oldest-but-newest start up to 1 at the strip's end.
    EXPECT_NEAR(colours[3], 1.0f - std::pow(7.0f / 8.0f, 8.0f), 1e-6f);
    // A sample has two vertices of four colour values, so a step of 8 compares the same edge of
    // neighbouring samples. Index 11 is the first alpha of the second sample.
    for (size_t a = 11; a < colours.size(); a += 8) EXPECT_GT(colours[a], colours[a - 8]) << a;
    EXPECT_FLOAT_EQ(colours.back(), 1.0f);
    // Inner edge at r1 = 1.2 + 0.1, outer 0.05 further out; v runs across the ribbons' span.
    const float r1 = std::hypot(positions[0], positions[2]);
    // The vertices alternate between inner and outer edge. Leaving out y, which carries the
    // sample's height, gives the radius in the ground plane.
    const float r2 = std::hypot(positions[3], positions[5]);
    EXPECT_NEAR(r1, 1.3f, 1e-5f);
    EXPECT_NEAR(r2 - r1, 0.05f, 1e-5f);
    // Ribbon 1 starts 0.1 into the span, and three ribbons cover 2 x 0.1 + 0.05 = 0.25, so v is
    // 0.4 at its inner edge.
    EXPECT_NEAR(texcoords[0], 0.1f / 0.25f, 1e-5f);
}

}  // namespace
