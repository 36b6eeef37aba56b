/*
 * Checks the system configuration: the defaults of a fresh SystemConfig, the values each scene set
 * writes, the refusal of unknown sets and the choice of track folder. Most tests call
 * configureSceneSet and then read the record behind getSystemGlobals(). That record is global and
 * outlives a test, so each test configures the set it needs before it reads, and none relies on
 * the order in which the tests run.
 */
#include "brumsystem.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Returns a reference to the global record and no copy. Read what you need before the next
// configureSceneSet call, which rewrites the record.
const SystemConfig& configured(int32_t sceneSet, int32_t dataFileMode) {
    configureSceneSet(sceneSet, dataFileMode);
    return *getSystemGlobals().config;
}

TEST(SystemConfig, DefaultsMatchTheRecord) {
    const SystemConfig config;
    EXPECT_EQ(config.syncHostName(), "127.0.0.1");
    EXPECT_EQ(config.width, -1);
    EXPECT_EQ(config.height, -1);
    EXPECT_EQ(config.fullscreen, 1);
    EXPECT_EQ(config.samples, 4);
    EXPECT_EQ(config.vsync, 1);
    EXPECT_EQ(config.syncClient, 0);
    EXPECT_FALSE(config.aviCapture);
    EXPECT_FALSE(config.freeCamera);
    EXPECT_EQ(config.hwnd, nullptr);
    EXPECT_EQ(config.musicVolume, 1.0f);
    EXPECT_EQ(config.beatOffset, 0.0f);
    EXPECT_EQ(config.bpm, 75.0f);
    EXPECT_EQ(config.aspectNumerator, 21);
    EXPECT_EQ(config.aspectDenominator, 9);
    EXPECT_EQ(config.loadingScreenKind, 0);
    EXPECT_EQ(config.loadingHoldMs, 0u);
    EXPECT_TRUE(config.title.empty());
    EXPECT_TRUE(config.musicFile.empty());
}

TEST(SystemConfig, SyncHostIsCutToItsField) {
    SystemConfig config;
    // 300 characters go in and 255 are kept; the rest is dropped without an error.
    config.setSyncHost(std::string(300, 'h'));
    EXPECT_EQ(config.syncHostName().size(), 255u);
    // Setting an empty name after a long one shows that nothing of the old name stays behind.
    config.setSyncHost("");
    EXPECT_EQ(config.syncHostName(), "");
}

TEST(SceneSets, SetElevenIsTheProductionOfThisBuild) {
    const SystemConfig& config = configured(11, 1);
    EXPECT_EQ(config.sceneSet, 11);
    EXPECT_EQ(config.dataFileMode, 1);
    EXPECT_EQ(config.title, "ZAG - Kjelhus");
    EXPECT_EQ(config.loaderImage, "data/scenes/quorl2025/loader.png");
    EXPECT_EQ(config.musicFile, "data/scenes/quorl2025/music/holmgard-forever.xml");
    EXPECT_EQ(config.bpm, 75.0f);
    EXPECT_EQ(config.musicVolume, 1.0f);
    EXPECT_EQ(config.aspectNumerator, 16);
    EXPECT_EQ(config.aspectDenominator, 9);
    EXPECT_EQ(config.loadingScreenKind, 0);
    EXPECT_EQ(config.loadingHoldMs, 500u);
    // EXPECT_EQ compares floats exactly, so the record has to hold the same literal and not a
    // value computed close to it.
    EXPECT_EQ(config.progressBarOffsetY, -0.24f);
    EXPECT_EQ(config.loaderImageOffsetY, 0.0f);
}

// Expected values of one scene set. For the loader image only its presence is compared, not its
// path.
struct SceneSetRow {
    int32_t set;
    const char* title;
    int32_t kind;
    uint32_t holdMs;
    float bpm;
    bool hasLoaderImage;
};

// Set 11 has no row because the test above checks it in more detail.
TEST(SceneSets, TableRows) {
    const SceneSetRow rows[] = {
        {0, "Internal debug", 0, 500, 136.0f, true},
        {3, "quenby - round trip", 2, 1000, 128.0f, false},
        {4, "quenby - copper tide blue", 2, 2500, 128.0f, false},
        {5, "quenby - velmora", 2, 2500, 666.0f, false},
        {6, "QUORL 2019", 0, 1500, 75.0f, true},
        {7, "Brumvale Reclaim Line", 0, 1000, 140.0f, true},
        {8, "Brumvale Skyward", 0, 500, 160.0f, true},
        {9, "Crate Away", 0, 500, 75.0f, true},
        {10, "The Tram That Keeps Time", 0, 500, 136.0f, true},
        {12, "PELKO", 0, 1500, 75.0f, true},
    };
    for (const SceneSetRow& row : rows) {
        // The loop runs the same lines for every row, so the trace is what names the set in a
        // failure message.
        SCOPED_TRACE(row.set);
        const SystemConfig& config = configured(row.set, 0);
        EXPECT_EQ(config.title, row.title);
        EXPECT_EQ(config.loadingScreenKind, row.kind);
        EXPECT_EQ(config.loadingHoldMs, row.holdMs);
        EXPECT_EQ(config.bpm, row.bpm);
        EXPECT_EQ(config.loaderImage.empty(), !row.hasLoaderImage);
    }
    // The defaults of the first three fields are 1, 0 and 21, so these values can only come from
    // the set itself.
    EXPECT_EQ(configured(0, 0).musicVolume, 0.0f);
    EXPECT_EQ(configured(7, 0).beatOffset, -0.04f);
    EXPECT_EQ(configured(9, 0).aspectNumerator, 16);
    EXPECT_EQ(configured(12, 0).loaderImageOffsetY, 0.02f);
    EXPECT_EQ(configured(12, 0).progressBarOffsetY, -0.02f);
}

TEST(SceneSets, UnknownNumbersAreRefusedAndKeepDefaults) {
    // 1 and 2 are gaps in the numbering, 13 lies just past the last set, and the others are far
    // outside or negative.
    for (const int32_t set : {1, 2, 13, -1, 1000}) {
        SCOPED_TRACE(set);
        try {
            configureSceneSet(set, 2);
            // FAIL returns from the test body and throws nothing, so the handler below does not
            // catch it.
            FAIL() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unknown scene set in brumsystem!");
        }
        // Read straight from the globals, since configured() would throw again. The refused call
        // still has to store the set and the mode, and to put defaults in the other fields instead
        // of the values of an earlier set.
        const SystemConfig& config = *getSystemGlobals().config;
        EXPECT_EQ(config.sceneSet, set);
        EXPECT_EQ(config.dataFileMode, 2);
        EXPECT_TRUE(config.title.empty());
        EXPECT_EQ(config.aspectNumerator, 21);
    }
}

TEST(SceneSets, TheBuildAcceptsExactlyTheSetsOfTheTable) {
    // BRV_KNOWN_SCENE_SETS is the list that the build's configuration checks BRV_SCENE_SET against.
    const std::set<int32_t> known = {BRV_KNOWN_SCENE_SETS};
    // The range includes numbers on both sides of the table, and the comparison works both ways: a
    // listed set that throws fails, and so does an unlisted one that configures. Raise the upper
    // bound when a set above 20 joins the list.
    for (int32_t set = -2; set <= 20; ++set) {
        bool configures = true;
        try {
            configureSceneSet(set, 0);
        } catch (const std::runtime_error&) {
            configures = false;
        }
        EXPECT_EQ(configures, known.contains(set)) << set;
    }
}

TEST(SceneSets, ReconfiguringReplacesTheWholeRecord) {
    // The cast allows writing to the live record, so that the next call has changed fields to
    // reset.
    SystemConfig& first = const_cast<SystemConfig&>(configured(7, 0));
    first.width = 1234;
    first.fullscreen = 0;
    const SystemConfig& second = configured(3, 0);
    EXPECT_EQ(second.width, -1);
    EXPECT_EQ(second.fullscreen, 1);
    // Set 7 has a beat offset of -0.04 and a loader image, and set 3 has neither, so leftovers of
    // set 7 would show here.
    EXPECT_EQ(second.beatOffset, 0.0f);
    EXPECT_TRUE(second.loaderImage.empty());
}

TEST(SceneSets, PlainFilesReadEachProductionsOwnTrackFolder) {
    struct Case {
        int32_t set;
        int32_t mode;
        const char* folder;
    };
    // Only mode 0 leads to a folder per set, and set 11 uses the common folder even then. Set 8
    // appears in all three modes to show the switch.
    const Case cases[] = {
        {0, 0, "data/sync_tracker/set0/"},  {8, 0, "data/sync_tracker/set8/"}, {12, 0, "data/sync_tracker/set12/"},
        {11, 0, "data/sync_tracker/"},      {8, 1, "data/sync_tracker/"},      {8, 2, "data/sync_tracker/"},
        {11, 2, "data/sync_tracker/"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "set " << each.set << ", mode " << each.mode);
        EXPECT_EQ(trackFolder(each.set, each.mode), each.folder);
        // The record has to agree with trackFolder, which was asked directly on the line before.
        EXPECT_EQ(configured(each.set, each.mode).trackBase, each.folder);
    }
    EXPECT_EQ(SystemConfig().trackBase, "data/sync_tracker/");
    // The data tree has that folder for every production (the tests run from the project root).
    for (const int32_t set : {BRV_KNOWN_SCENE_SETS}) {
        // Mode 0 is asked for because the other modes give the common folder whatever the set.
        EXPECT_TRUE(std::filesystem::is_directory(trackFolder(set, 0))) << trackFolder(set, 0);
    }
}

}  // namespace
