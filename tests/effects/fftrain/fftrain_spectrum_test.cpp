// The spectrum train's spectrum side: bands, loudness in boxes, the table and its lookups, the
// history rows and the follow-path heights.
#include <cmath>
#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "effects/fftrain/fftrain_spectrum.h"

namespace {

using namespace Effects::fftrain;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FFTrainBands, SixteenBandsEndWhereThePowersOfTwoSay) {
    EXPECT_EQ(band_ends(16),
              (std::vector<int32_t>{1, 2, 3, 4, 6, 10, 16, 25, 40, 64, 101, 161, 256, 406, 645, 1024}));
}

TEST(FFTrainBands, FewAndManyBands) {
    EXPECT_EQ(band_ends(1), std::vector<int32_t>{1});  // bin 0 alone
    EXPECT_EQ(band_ends(2), (std::vector<int32_t>{1, 1024}));
    EXPECT_TRUE(band_ends(0).empty());
    EXPECT_TRUE(band_ends(-3).empty());
    std::vector<int32_t> kept = band_ends(16);  // refilled in place, nothing left over
    band_ends(2, kept);
    EXPECT_EQ(kept, (std::vector<int32_t>{1, 1024}));
    band_ends(0, kept);
    EXPECT_TRUE(kept.empty());
    // As many bands as bins: every band one bin wide.
    const std::vector<int32_t> ends = band_ends(kMaxBands);
    ASSERT_EQ(ends.size(), static_cast<size_t>(kMaxBands));
    for (size_t band = 0; band < ends.size(); ++band) {
        ASSERT_EQ(ends[band], static_cast<int32_t>(band) + 1) << band;
    }
}

TEST(FFTrainTrackValues, ConversionsClampNaNAndOutOfRangeValues) {
    const struct {
        float value;
        int32_t truncated;
        int32_t rounded;
    } cases[] = {{2.7f, 2, 3},   {2.5f, 2, 3},  {15.6f, 15, 16}, {-0.4f, 0, 0},   {-7.0f, 0, 0},
                 {1e30f, 64, 64}, {kNaN, 0, 0}, {std::numeric_limits<float>::infinity(), 64, 64}};
    for (const auto& test : cases) {
        EXPECT_EQ(track_int(test.value, 0, 64), test.truncated) << test.value;
        EXPECT_EQ(track_rounded(test.value, 0, 64), test.rounded) << test.value;
    }
    EXPECT_EQ(track_int(0.0f, 1, 64), 1);
    EXPECT_EQ(truncate_index(-1.5), -1);
    EXPECT_EQ(truncate_index(std::nan("")), 0);
    EXPECT_GT(truncate_index(1e300), int64_t{1} << 62);
    EXPECT_LT(truncate_index(-1e300), -(int64_t{1} << 62));
}

TEST(FFTrainBoxes, SilenceShowsOneBoxPerBandAtDefaults) {
    int32_t tallest = -1;
    std::vector<int32_t> counts{7, 7, 7};  // what was there before is replaced
    band_box_counts(Spectrum{}, band_ends(16), 10.0f, BandScaling{}, tallest, counts);
    EXPECT_EQ(counts, std::vector<int32_t>(16, 1));
    EXPECT_EQ(tallest, 1);
}

TEST(FFTrainBoxes, LoudnessIsCappedAndStepsOfNoHeightStackNothing) {
    const std::vector<float> loud(8, 1000.0f);
    // min(loudness, 99) + 1.025, over 2.05: 48.79, rounded up.
    EXPECT_EQ(band_box_count(loud, 10.0f, BandScaling{}), 49);
    // Exactly integral: (ceiling 7 + sensitivity 1) / 2 is 4 boxes, not 5.
    EXPECT_EQ(band_box_count(loud, 10.0f, BandScaling{2.0f, 0.01f, 2.0f, 7.0f, 50.0f}), 4);
    EXPECT_EQ(band_box_count(loud, 10.0f, BandScaling{0.0f, 0.01f, 2.0f, 99.0f, 50.0f}), 0);
    EXPECT_EQ(band_box_count(loud, 10.0f, BandScaling{kNaN, 0.01f, 2.0f, 99.0f, 50.0f}), 0);
    EXPECT_EQ(band_box_count(loud, 10.0f, BandScaling{1e-20f, 0.01f, 2.0f, 1e30f, 50.0f}), kMaxBoxLevels);
    EXPECT_EQ(band_box_count({}, 10.0f, BandScaling{}), 1);  // an empty band is silent
}

// A table whose record i holds i in every bin.
SnapshotTable rampTable(int32_t snapsPerBeat, int64_t count) {
    SnapshotTable table;
    table.build(snapsPerBeat, count, false, [&](float beat, std::span<float> bins) {
        std::fill(bins.begin(), bins.end(), beat * static_cast<float>(snapsPerBeat));
    });
    return table;
}

TEST(FFTrainSnapshots, LookupsOutsideTheRecordsAnswerSilence) {
    const SnapshotTable table = rampTable(4, 3);
    EXPECT_TRUE(table.built());
    EXPECT_EQ(table.stored(), 3u);
    EXPECT_FLOAT_EQ(table.at(2)[1023], 2.0f);
    for (const int64_t index : {int64_t{-1}, int64_t{3}, int64_t{1} << 40}) {
        EXPECT_EQ(table.at(index), Spectrum{}) << index;
    }
}

TEST(FFTrainSnapshots, SilentMusicHoldsNoRecords) {
    SnapshotTable table;
    EXPECT_FALSE(table.built());
    int fetched = 0;
    table.build(8, snapshot_count(99999.999, 75.0, 8), true, [&](float, std::span<float>) { ++fetched; });
    EXPECT_TRUE(table.built());
    EXPECT_EQ(table.stored(), 0u);
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(table.at(500000), Spectrum{});
}

TEST(FFTrainSnapshots, CountCoversThePieceWithinBounds) {
    EXPECT_EQ(snapshot_count(2.0, 120.0, 8), 33);
    EXPECT_EQ(snapshot_count(0.0, 120.0, 8), 1);
    EXPECT_EQ(snapshot_count(std::nan(""), 120.0, 8), 1);
    EXPECT_EQ(snapshot_count(99999.999, 75.0, 8), kMaxSnapshots);
}

TEST(FFTrainHistory, RowsRunBackFromTheCurrentSnapshotAndFade) {
    const SnapshotTable table = rampTable(1, 10);
    const BandScaling scaling{1.0f, 0.0f, 0.1f, 1000.0f, 0.0f};  // one box per unit of loudness
    const std::vector<int32_t> ends = band_ends(1);
    int32_t tallest = -1;

    // One list of rows through every call, as the train keeps it from frame to frame.
    std::vector<std::vector<int32_t>> rows;
    std::vector<std::vector<int32_t>> spare;
    // The first call makes all 65 rows the train may show, though it shows none yet.
    history_rows(table, -1, 64, ends, 0.0f, scaling, tallest, rows, spare);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(spare.size(), 65u);

    history_rows(table, 9, 3, ends, 0.0f, scaling, tallest, rows, spare);
    ASSERT_EQ(rows.size(), 4u);
    for (size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row], std::vector<int32_t>{static_cast<int32_t>(9 - row)}) << row;
    }
    EXPECT_EQ(tallest, 9);

    // The rows to come take their storage from the spares.
    history_rows(table, 2, 64, ends, 50.0f, scaling, tallest, rows, spare);
    ASSERT_EQ(rows.size(), 3u);  // back to snapshot 0 only
    ASSERT_EQ(spare.size(), 62u);
    const int32_t* next = spare.back().data();
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(rows[0], std::vector<int32_t>{2});
    EXPECT_EQ(rows[1], std::vector<int32_t>{1});  // 1 x 0.5, rounded up
    EXPECT_EQ(rows[2], std::vector<int32_t>{1});  // silence still shows its box

    history_rows(table, 20, 3, ends, 0.0f, scaling, tallest, rows, spare);  // past the table: silence
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].data(), next);
    EXPECT_EQ(rows.front(), std::vector<int32_t>{1});

    history_rows(table, -1, 64, ends, 0.0f, scaling, tallest, rows, spare);
    EXPECT_TRUE(rows.empty());
}

TEST(FFTrainHistory, FollowPointsSpreadThePieceOverThePath) {
    const SnapshotTable table = rampTable(2, 16);
    const BandScaling scaling{1.0f, 0.0f, 0.1f, 1000.0f, 0.0f};
    int32_t tallest = -1;
    // 8 beats over 4 points: snapshots 0, 4, 8 and 12.
    std::vector<std::vector<int32_t>> heights;
    point_heights(table, 4, 8.0, band_ends(1), scaling, tallest, heights);
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_EQ(heights[0], std::vector<int32_t>{1});
    EXPECT_EQ(heights[1], std::vector<int32_t>{4});
    EXPECT_EQ(heights[3], std::vector<int32_t>{12});
    EXPECT_EQ(tallest, 12);

    // Filled again, as the train does whenever its snapshot moves: the same points, in the same storage.
    const int32_t* firstPoint = heights[0].data();
    point_heights(table, 4, 8.0, band_ends(1), scaling, tallest, heights);
    EXPECT_EQ(heights[0].data(), firstPoint);
    EXPECT_EQ(heights[3], std::vector<int32_t>{12});
    // Fewer points: the list shrinks to them.
    point_heights(table, 2, 8.0, band_ends(1), scaling, tallest, heights);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[1], std::vector<int32_t>{8});
}

}  // namespace
