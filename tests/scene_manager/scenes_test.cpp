/*
 * Runs two pure decisions and one data table through fixed expectations, with no drawing involved.
 * Four track values are turned into a list of scene indices, a view is compared with its window to
 * tell whether part of the window stays uncovered, and the common tracks are checked for count,
 * names and defaults. The selection rows share one output vector, so each row also meets the
 * result of the row before it.
 */
#include "scenes.h"

#include "frame_composer.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(SceneSelection, TruncatedValuesInsideTheListInTrackOrder) {
    // With three scenes the highest index is 2, so {3, 7, -2, 2} keeps just the last value.
    const struct {
        std::array<int32_t, 4> values;
        size_t sceneCount;
        std::vector<size_t> expected;
    } rows[] = {
        {{0, -1, -1, -1}, 3, {0}},
        {{-1, -1, -1, -1}, 3, {}},
        {{2, 1, 0, -1}, 3, {2, 1, 0}},
        {{1, 1, -1, -1}, 3, {1, 1}},  // a repeat draws the scene again
        {{3, 7, -2, 2}, 3, {2}},      // outside the list: skipped
        {{0, 0, 0, 0}, 0, {}},        // no scenes at all
    };
    // Declared outside the loop, so each call has to replace the contents: appending would leave
    // the five 5s in front of the first row's {0}.
    std::vector<size_t> selected{5, 5, 5, 5, 5};  // a longer list from an earlier frame
    for (const auto& row : rows) {
        select_scenes(row.values, row.sceneCount, selected);
        EXPECT_EQ(selected, row.expected);
    }
}

TEST(WindowBars, OnlyAViewSmallerThanTheWindowLeavesBars) {
    const struct {
        int32_t windowWidth;
        int32_t windowHeight;
        Letterbox view;
        bool bars;
    } rows[] = {
        {1280, 720, {0, 0, 1280, 720}, false},
        {1920, 1080, {0, 138, 1920, 803}, true},  // 21:9 in 16:9: above and below
        {2560, 1080, {320, 0, 1920, 1080}, true},  // 16:9 in 64:27: left and right
        {1001, 563, {0, 0, 1000, 562}, true},      // a row and a column left over by truncation
    };
    for (const auto& row : rows) {
        EXPECT_EQ(view_leaves_bars(row.windowWidth, row.windowHeight, row.view), row.bars)
            << row.windowWidth << " x " << row.windowHeight;
    }
}

TEST(CommonTracks, FortyNineNamesWithTheirDefaults) {
    const std::vector<CommonTrack>& tracks = common_tracks();
    ASSERT_EQ(tracks.size(), 49u);
    std::set<std::string> names;
    for (const CommonTrack& track : tracks) {
        names.insert(track.name);
    }
    // The set drops repeats, so 49 entries here mean that no name occurs twice.
    EXPECT_EQ(names.size(), 49u);
    EXPECT_STREQ(tracks.front().name, "ActiveScene1st");
    EXPECT_EQ(tracks.front().defaultValue, 0.0f);
    EXPECT_EQ(tracks[1].defaultValue, -1.0f);
    EXPECT_STREQ(tracks.back().name, "sceneCullOutsideFrustum");
    const auto find = [&](const std::string& name) {
        for (const CommonTrack& track : tracks) {
            if (name == track.name) {
                return track.defaultValue;
            }
        }
        // A missing name must not look like a real default; -1 would not do, since lightRange has
        // that value.
        return -999.0f;
    };
    EXPECT_EQ(find("cameraFoV"), 45.0f);
    EXPECT_EQ(find("lightY"), 15.0f);
    EXPECT_EQ(find("lightExposure"), 2.2f);
    EXPECT_EQ(find("lightRange"), -1.0f);
    EXPECT_EQ(find("cameraFocusSamples"), 35.0f);
}

}  // namespace
