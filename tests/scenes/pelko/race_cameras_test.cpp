// The race's static-camera names, the camera it draws through, its animation time and alphas.
#include "scenes/pelko/race_cameras.h"

#include <gtest/gtest.h>

#include "scenes/pelko/pelko.h"

namespace {

const std::string kPrefix = "old - the race pt 1-Static_Camera_";

TEST(StaticCameraNumber, ReadsTheNumberAfterThePrefix) {
    struct Case {
        std::string name;
        std::optional<int32_t> number;
    };
    const Case cases[] = {
        {kPrefix + "3", 3},
        {kPrefix + "15", 15},
        {kPrefix + "007", 7},
        {kPrefix + "-2", -2},
        {kPrefix + "4.001", 4},  // a duplicate's suffix: the leading number counts
        {kPrefix + " 12", 12},
        // Without a number, or beyond the int range: an ordinary camera, not the end of the start-up.
        {kPrefix, std::nullopt},
        {kPrefix + "Left", std::nullopt},
        {kPrefix + "99999999999", std::nullopt},
        {"old - the race pt 1-Camera_3", std::nullopt},
        {"Static_Camera_3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staticCameraNumber(c.name, kPrefix), c.number) << c.name;
    }
}

TEST(StaticCameraMap, NumbersPointAtListPositionsAndLaterDuplicatesWin) {
    const std::vector<std::string> names{"old - the race pt 1-Car_Cam", kPrefix + "3", kPrefix + "1", kPrefix,
                                         kPrefix + "15", kPrefix + "3", ""};
    const auto map = mapStaticCameras(names, kPrefix);
    const std::map<int32_t, int32_t> expected{{1, 2}, {3, 5}, {15, 4}};
    EXPECT_EQ(map, expected);
}

TEST(StaticCameraMap, ThePrefixIsTheModelNameAndTheStaticCameraWord) {
    EXPECT_EQ(PELKO_The_Race::staticCameraPrefix(), kPrefix);
}

TEST(RaceCamera, MappedNumbersNegativeNumbersAndTheSettingsChoice) {
    const std::map<int32_t, int32_t> map{{1, 2}, {3, 7}, {15, 4}};
    constexpr std::size_t kCameras = 9;
    // cameraNumber 3 draws through the camera named ..._3, wherever it is in the list.
    EXPECT_EQ(raceCameraIndex(map, 3, 3, kCameras), 7);
    EXPECT_EQ(raceCameraIndex(map, 15, 8, kCameras), 4);
    // -1: the track-driven camera that init added last.
    EXPECT_EQ(raceCameraIndex(map, -1, 0, kCameras), 8);
    // An unmapped number leaves the common settings' choice.
    EXPECT_EQ(raceCameraIndex(map, 2, 2, kCameras), 2);
    EXPECT_EQ(raceCameraIndex({}, 0, 0, kCameras), 0);
}

TEST(RaceAnimation, OffsetInBeatsAtTheMusicsTempo) {
    EXPECT_DOUBLE_EQ(raceAnimationTime(10.0, 4.0f, 120.0), 12.0);
    EXPECT_DOUBLE_EQ(raceAnimationTime(10.0, -2.0f, 60.0), 8.0);
    EXPECT_DOUBLE_EQ(raceAnimationTime(3.5, 0.0f, 75.0), 3.5);
}

TEST(RaceMaterials, TranslucentMaterialsAreThickenedButStayTranslucent) {
    EXPECT_FLOAT_EQ(thickenedAlpha(0.2f), 0.8f);
    EXPECT_FLOAT_EQ(thickenedAlpha(0.3f), 0.99f);
    EXPECT_FLOAT_EQ(thickenedAlpha(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(thickenedAlpha(0.99f), 0.99f);
    EXPECT_FLOAT_EQ(thickenedAlpha(1.0f), 1.0f);
}

}  // namespace
