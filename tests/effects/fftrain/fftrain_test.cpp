// The spectrum train against a real music clock, writing into a scene node and a material: the
// tracks and their defaults, the shared table, silence, the follow path and its refusals, and
// track values that would otherwise make huge or undefined counts.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/fftrain/fftrain.h"
#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "support/fatal_exit.h"
#include "util/data/data.h"
#include "util/music/music.h"
#include "util/music/music_test_support.h"

namespace {

using Effects::FFTrain;

class FFTrainTest : public music_test::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        FFTrain::resetShared();
    }

    void TearDown() override {
        FFTrain::resetShared();
        MusicTest::TearDown();
    }

    // A track file for each of the train's tracks: the given keys, or none (the default everywhere).
    static void addTracks(const std::map<std::string, std::vector<SyncKey>>& keys = {}) {
        for (const FFTrain::Track& track : FFTrain::tracks()) {
            const auto found = keys.find(std::string(track.name));
            add_track(std::string(track.name), found == keys.end() ? std::vector<SyncKey>{} : found->second);
        }
    }

    static std::vector<SyncKey> constant(float value) { return {SyncKey{0, value, SyncKey::kStep}}; }

    SceneNode node{"train", 0};
    Material material;
};

TEST_F(FFTrainTest, OpensItsTracksInOrderWithTheirDefaults) {
    ASSERT_EQ(FFTrain::tracks().size(), 28u);
    EXPECT_EQ(FFTrain::tracks().front().name, "fftrEnable");
    EXPECT_EQ(FFTrain::tracks()[5].name, "fftrBands");
    EXPECT_EQ(FFTrain::tracks().back().name, "fftrYOffsetPerRow");
    addTracks();
    Music music;
    FFTrain train;
    train.init(&music, &node, &material, {});
    for (const FFTrain::Track& track : FFTrain::tracks()) {
        EXPECT_FLOAT_EQ(music.get_value(std::string(track.name)), track.defaultValue) << track.name;
    }
}

TEST_F(FFTrainTest, SilenceShowsOneBoxPerBandWithoutATableOfZeros) {
    addTracks();
    Music music;  // no music file: the dummy clock, a piece of a day and more
    FFTrain train;
    train.init(&music, &node, &material, {});
    EXPECT_EQ(FFTrain::shared().snapshots.stored(), 0u);
    EXPECT_EQ(FFTrain::shared().snapshots.snapsPerBeat(), 8);

    train.render(0.0);
    EXPECT_TRUE(node.visible && node.enabled);
    EXPECT_EQ(node.local_matrices.size(), 16u);
    EXPECT_EQ(material.instance_base_colors.size(), 16u);
    EXPECT_EQ(material.instance_emission_colors.size(), 16u);
    EXPECT_FLOAT_EQ(material.metallic, 0.1f);
    EXPECT_FLOAT_EQ(material.roughness, 0.5f);
    EXPECT_EQ(FFTrain::shared().maxBoxCount, 1);

    train.render(1.0);  // 8 snapshots on: the current row and the 8 before it
    EXPECT_EQ(node.local_matrices.size(), 9u * 16u);
    EXPECT_EQ(FFTrain::shared().historyRows.size(), 9u);
}

TEST_F(FFTrainTest, DisabledHidesTheNodeAndTouchesNothingElse) {
    addTracks({{"fftrEnable", constant(0.5f)}});
    Music music;
    FFTrain train;
    train.init(&music, &node, &material, {});
    train.render(0.0);
    EXPECT_FALSE(node.visible);
    EXPECT_FALSE(node.enabled);
    EXPECT_EQ(node.local_matrices, std::vector<glm::mat4>{glm::mat4(1.0f)});
    EXPECT_TRUE(material.instance_base_colors.empty());
    EXPECT_FLOAT_EQ(material.metallic, 0.1f);  // the material's own default, not the track's write
}

TEST_F(FFTrainTest, TracksOpenOnceAndTrainsShareTheirTable) {
    addTracks();
    Music music;
    music.open_track("fftrBands", 4.0f, true);  // a scene's own default, opened first, wins
    FFTrain first;
    FFTrain second;
    first.init(&music, &node, &material, {});
    second.init(&music, &node, &material, {});
    second.clearInstances = false;
    first.render(0.0);
    second.render(0.0);
    EXPECT_EQ(node.local_matrices.size(), 8u);
    EXPECT_EQ(material.instance_base_colors.size(), 8u);
}

TEST_F(FFTrainTest, FloorOffLeavesSilenceEmpty) {
    addTracks({{"fftrFloor", constant(0.0f)}});
    Music music;
    FFTrain train;
    train.init(&music, &node, &material, {});
    train.render(0.0);
    EXPECT_TRUE(node.local_matrices.empty());
    EXPECT_TRUE(node.visible);
}

TEST_F(FFTrainTest, OddTrackValuesGiveBoundedCounts) {
    const struct {
        const char* track;
        float value;
        size_t boxes;
    } cases[] = {
        {"fftrSnapsPerBeat", 0.0f, 16},    {"fftrSnapsPerBeat", -5.0f, 16}, {"fftrSnapsPerBeat", 1e9f, 16},
        {"fftrBands", 0.0f, 0},            {"fftrBands", -3.0f, 0},         {"fftrBands", 1.0f, 1},
        {"fftrBands", 1e9f, 1024},         {"fftrSpacing", 0.0f, 0},        {"fftrRows", -1.0f, 16},
        {"fftrColorRange", 0.0f, 16},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.track) + " " + std::to_string(test.value));
        FFTrain::resetShared();
        DataFile::reset();
        g_dataFileMode = 1;
        addTracks({{test.track, constant(test.value)}});
        Music music;
        FFTrain train;
        train.init(&music, &node, &material, {});
        train.render(0.0);
        EXPECT_EQ(node.local_matrices.size(), test.boxes);
        EXPECT_GE(FFTrain::shared().snapshots.snapsPerBeat(), 1);
        EXPECT_LE(FFTrain::shared().snapshots.snapsPerBeat(), 64);
    }
}

TEST_F(FFTrainTest, ChangedSnapsPerBeatRebuildsTheTableInThatFrame) {
    addTracks({{"fftrSnapsPerBeat", {SyncKey{0, 8.0f, SyncKey::kStep}, SyncKey{16, 4.0f, SyncKey::kStep}}}});
    Music music;
    FFTrain train;
    train.init(&music, &node, &material, {});
    music.set_position(1.0);  // beat 2, row 16
    train.render(2.0);
    EXPECT_EQ(FFTrain::shared().snapshots.snapsPerBeat(), 4);
    EXPECT_EQ(FFTrain::shared().lastSnapshotIndex, 8);
}

TEST_F(FFTrainTest, ASineShowsInItsBand) {
    use_music("sine440_stereo.ogg");  // two seconds of 440 Hz
    addTracks();
    Music music;
    FFTrain train;
    train.init(&music, &node, &material, {});
    EXPECT_EQ(FFTrain::shared().snapshots.stored(), 33u);  // 4 beats at 8 a beat, and the end
    train.render(2.0);
    const std::vector<int32_t>& current = FFTrain::shared().historyRows.at(0);
    ASSERT_EQ(current.size(), 16u);
    // 440 Hz over 2048 frames at 44.1 kHz is bin 20: the band of bins 16 to 24.
    EXPECT_EQ(std::max_element(current.begin(), current.end()) - current.begin(), 7);
    EXPECT_GT(current[7], 1);

    train.render(40.0);  // long past the end: silence again
    EXPECT_EQ(FFTrain::shared().historyRows.at(0), std::vector<int32_t>(16, 1));
}

TEST_F(FFTrainTest, FollowPathCollapsesRepeatsAndGrowsFromItsStart) {
    addTracks();
    Music music;
    FFTrain train;
    const std::vector<glm::vec3> path{{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 5}};
    train.init(&music, &node, &material, path);
    EXPECT_EQ(train.followPoints().size(), 4u);
    ASSERT_EQ(train.followAngles().size(), 4u);
    EXPECT_EQ(train.pointHeights().size(), 0u);  // worked out at the first render

    train.render(0.5);
    EXPECT_EQ(train.pointHeights().size(), 4u);
    // The dummy piece is a day long: only the first point is reached; it shows the newest row.
    ASSERT_EQ(node.local_matrices.size(), 16u);
    for (const glm::mat4& box : node.local_matrices) {
        EXPECT_NEAR(glm::length(glm::vec3(box[3])), 0.0f, 2.0f);
    }

    train.init(&music, &node, &material, path);  // again: the headings are worked out afresh
    EXPECT_EQ(train.followAngles().size(), 4u);
}

TEST_F(FFTrainTest, RefusedFollowPathsAndRenderBeforeInitAreFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    addTracks();
    Music music;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                    FFTrain train;
                    train.init(&music, &node, &material, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
                }),
                testing::ExitedWithCode(1), "Please provide 0 or at least 3 points for FFTrain to follow, 2 provided");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                    FFTrain train;
                    train.init(&music, &node, &material, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
                }),
                testing::ExitedWithCode(1), "1 provided");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                    FFTrain train;
                    train.render(0.0);
                }),
                testing::ExitedWithCode(1), "FFTrain::render\\(\\) called without having called init\\(\\) first");
}

}  // namespace
