/*
 * Exercises SyncTrack alone, without files or a network: how get_value blends between keys, and
 * how set_key, delete_key and set_keys keep the list sorted with one key per row. Most tracks are
 * built by track_of, which adds the keys one at a time. The value at a row depends on the keys on
 * either side of it and on the type of the earlier one. Expected values are worked out by hand, or
 * taken from a second track that got the same keys in another way.
 */
#include "util/music/sync_track.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace {

// Keys may be listed in any order, since set_key sorts them in. A refused key is reported as a
// failure but does not stop the building, because a function that returns a value cannot use
// ASSERT_TRUE.
SyncTrack track_of(std::initializer_list<SyncKey> keys) {
    SyncTrack track("test");
    for (const SyncKey& key : keys) {
        EXPECT_TRUE(track.set_key(key));
    }
    return track;
}

TEST(SyncTrack, InterpolatesEachKeyTypeTowardsTheNextKey) {
    struct Case {
        int32_t type;
        double row;
        float expected;
    };
    // With 0 on row 0 and 1 on row 8, the fraction is t = row / 8. At row 2, t is 0.25: linear
    // gives 0.25, smooth gives 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625, and ramp gives t² = 0.0625.
    // The unknown types 7 and -1 are accepted by set_key and hold their value like a step.
    const Case cases[] = {
        {SyncKey::kStep, 4.0, 0.0f},
        {SyncKey::kStep, 7.99, 0.0f},
        {SyncKey::kLinear, 4.0, 0.5f},
        {SyncKey::kLinear, 4.5, 0.5625f},
        {SyncKey::kLinear, 2.0, 0.25f},
        {SyncKey::kSmooth, 4.0, 0.5f},
        {SyncKey::kSmooth, 2.0, 0.15625f},
        {SyncKey::kRamp, 4.0, 0.25f},
        {SyncKey::kRamp, 2.0, 0.0625f},
        {7, 4.0, 0.0f},
        {-1, 4.0, 0.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "type " << test.type << " at row " << test.row);
        const SyncTrack track = track_of({{0, 0.0f, test.type}, {8, 1.0f, SyncKey::kStep}});
        EXPECT_FLOAT_EQ(track.get_value(test.row), test.expected);
    }
}

TEST(SyncTrack, HoldsTheEndValuesOutsideTheKeys) {
    const SyncTrack track = track_of({{8, 2.0f, SyncKey::kLinear}, {16, 4.0f, SyncKey::kLinear}});
    for (const double row : {-3.0, 0.0, 7.99}) {
        EXPECT_FLOAT_EQ(track.get_value(row), 2.0f) << row;
    }
    // The last key is never interpolated from, whatever its type.
    for (const double row : {16.0, 16.5, 1e6, 1e12}) {
        EXPECT_FLOAT_EQ(track.get_value(row), 4.0f) << row;
    }
    EXPECT_FLOAT_EQ(track.get_value(-1e12), 2.0f);
    // NaN compares false with everything, so it needs a defined outcome: the first key's value.
    EXPECT_FLOAT_EQ(track.get_value(std::numeric_limits<double>::quiet_NaN()), 2.0f);
    EXPECT_FLOAT_EQ(SyncTrack("empty").get_value(5.0), 0.0f);
    EXPECT_FLOAT_EQ(track_of({{3, 7.0f, SyncKey::kLinear}}).get_value(100.0), 7.0f);
}

TEST(SyncTrack, KeysAtTheEndsOfTheFloatRangeGiveFiniteValuesBetweenThem) {
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        SyncKey from;
        SyncKey to;
    };
    // The differences are the danger here. From -3.4e38 to 3.4e38 is 6.8e38, which is infinity in
    // a float, and INT32_MAX - INT32_MIN does not fit an int32_t. The type 0 of each first key is
    // overwritten in the loop.
    const Case cases[] = {
        {{0, -3.4e38f, 0}, {1'000'000, 3.4e38f, SyncKey::kStep}},
        {{0, 3.4e38f, 0}, {1'000'000, -3.4e38f, SyncKey::kStep}},
        {{INT32_MIN, -kMax, 0}, {INT32_MAX, kMax, SyncKey::kLinear}},
        {{-1, kMax, 0}, {0, -kMax, SyncKey::kRamp}},
    };
    const double rows[] = {-1e12, -1.0, -0.5, 0.0, 0.03, 0.5, 1.0, 16.0, 499'999.97, 999'999.99, 1e6, 1e12,
                           std::numeric_limits<double>::quiet_NaN()};
    for (const Case& test : cases) {
        for (const int32_t type : {SyncKey::kStep, SyncKey::kLinear, SyncKey::kSmooth, SyncKey::kRamp}) {
            SyncKey from = test.from;
            from.type = type;
            const SyncTrack track = track_of({from, test.to});
            for (const double row : rows) {
                SCOPED_TRACE(testing::Message() << from.value << " at " << from.row << " type " << type << " to "
                                                << test.to.value << " at " << test.to.row << ", row " << row);
                const float value = track.get_value(row);
                ASSERT_TRUE(std::isfinite(value)) << value;
                // The bounds are the key values themselves, so even rounding close to a key must
                // not overshoot.
                EXPECT_GE(value, std::min(from.value, test.to.value));
                EXPECT_LE(value, std::max(from.value, test.to.value));
            }
        }
        // Halfway between the keys a linear key gives the mean: the step is not lost either.
        const SyncTrack linear = track_of({{test.from.row, test.from.value, SyncKey::kLinear}, test.to});
        const double middle = (static_cast<double>(test.from.row) + test.to.row) / 2.0;
        // The two values are opposite, so the mean is 0. The tolerance of 1e33 is about three
        // millionths of 3.4e38: room for rounding, but not for a value stuck at either key.
        EXPECT_NEAR(linear.get_value(middle), (test.from.value + static_cast<double>(test.to.value)) / 2.0, 1e33);
    }
}

TEST(SyncTrack, KeepsKeysSortedAndOnePerRow) {
    SyncTrack track = track_of({{16, 1.0f, 0}, {0, 2.0f, 1}, {8, 3.0f, 2}});
    ASSERT_EQ(track.num_keys(), 3);
    EXPECT_EQ(track.keys()[0].row, 0);
    EXPECT_EQ(track.keys()[1].row, 8);
    EXPECT_EQ(track.keys()[2].row, 16);

    // A key on an occupied row replaces value and type, and the count stays at 3.
    ASSERT_TRUE(track.set_key({8, 5.0f, SyncKey::kRamp}));
    EXPECT_EQ(track.num_keys(), 3);
    EXPECT_EQ(track.keys()[1], (SyncKey{8, 5.0f, SyncKey::kRamp}));

    EXPECT_TRUE(track.delete_key(0));
    // The result tells whether there was a key on the row; deleting from an empty row changes
    // nothing.
    EXPECT_FALSE(track.delete_key(0));
    EXPECT_FALSE(track.delete_key(9));
    EXPECT_EQ(track.num_keys(), 2);
    EXPECT_TRUE(track.delete_key(8));
    EXPECT_TRUE(track.delete_key(16));
    EXPECT_EQ(track.num_keys(), 0);
    EXPECT_FLOAT_EQ(track.get_value(16.0), 0.0f);
}

TEST(SyncTrack, AnyOrderOfEditsGivesTheSameTrack) {
    constexpr int32_t kKeys = 20000;
    std::vector<SyncKey> in_order;
    for (int32_t k = 0; k < kKeys; ++k) {
        // Rows run from -30000 to 29997 in steps of 3. The row after each key is therefore free,
        // and the extra keys added and deleted below never touch a real one.
        in_order.push_back({k * 3 - 30000, static_cast<float>(k % 97) * 0.25f, k % 4});
    }
    SyncTrack reference("reference");
    reference.set_keys(in_order);

    std::vector<SyncKey> shuffled = in_order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    SyncTrack backwards("backwards");
    SyncTrack mixed("mixed");
    for (auto key = in_order.rbegin(); key != in_order.rend(); ++key) {
        ASSERT_TRUE(backwards.set_key(*key));
    }
    for (const SyncKey& key : shuffled) {
        // A stray key first, then the real one on the same row, and one more on a row to delete.
        ASSERT_TRUE(mixed.set_key({key.row, -1.0f, SyncKey::kRamp}));
        ASSERT_TRUE(mixed.set_key(key));
        ASSERT_TRUE(mixed.set_key({key.row + 1, 9.0f, SyncKey::kStep}));
        ASSERT_TRUE(mixed.delete_key(key.row + 1));
    }
    EXPECT_EQ(backwards.keys(), in_order);
    EXPECT_EQ(mixed.keys(), in_order);
    for (double row = -30010.0; row < kKeys * 3 - 29990; row += 0.7) {
        // Compared exactly, without a tolerance: the same keys must give the same float, however
        // they were put in. The loop covers rows before the first key, after the last and at
        // fractions in between.
        ASSERT_EQ(backwards.get_value(row), reference.get_value(row)) << row;
        ASSERT_EQ(mixed.get_value(row), reference.get_value(row)) << row;
    }
}

}  // namespace
