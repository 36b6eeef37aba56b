// The common scene tracks turned into a world's settings: thresholds, truncations, the camera
// number's clamping and the order the tracks are read in.
#include "scenes/scene_settings.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The defaults the scene manager opens these tracks with.
std::map<std::string, float> DefaultTracks() {
    // The seventeen names here are the same ones the order test below expects. Read looks tracks
    // up with at(), so a name that read_scene_settings asks for and this map lacks ends a test
    // with std::out_of_range.
    return {{"lightAmbient", 1.0f},         {"lightExposure", 2.2f},          {"lightF0", 4.0f},
            {"lightIBL", 1.0f},             {"lightDrawSize", 0.1f},          {"lightShadows", 0.0f},
            {"lightShadowStrength", 0.75f}, {"lightShadowsPerFrame", 50.0f},  {"sceneForceDoubleSided", 0.0f},
            {"lightDirectionalOffset", 0.0f}, {"sceneGlowIntensity", 1.0f},   {"sceneGlowSamples", 35.0f},
            {"sceneGlowScale", 3.0f},       {"sceneSkyBoxRot", 0.0f},         {"sceneSkyBoxHeight", 0.0f},
            {"cameraNumber", 0.0f},         {"sceneCullOutsideFrustum", 0.0f}};
}

// The lookup uses at() rather than operator[], so an absent track throws instead of quietly
// reading as 0. The last test relies on that exception passing out through read_scene_settings.
SceneSettings Read(const std::map<std::string, float>& tracks, float sceneSize = 10.0f, size_t cameras = 1) {
    return read_scene_settings([&tracks](const char* name) { return tracks.at(name); }, sceneSize, cameras);
}

// The assignment replaces one default in a fresh copy, so cases don't affect each other. The name
// must match a default exactly: operator[] would add a misspelt one as a new entry, and the real
// track would keep its default.
SceneSettings ReadWith(const std::string& name, float value, float sceneSize = 10.0f, size_t cameras = 1) {
    std::map<std::string, float> tracks = DefaultTracks();
    tracks[name] = value;
    return Read(tracks, sceneSize, cameras);
}

TEST(SceneSettings, DefaultsGiveTheEnginesRenderSettings) {
    const SceneSettings settings = Read(DefaultTracks(), 10.0f, 3);
    EXPECT_EQ(settings.ambient, glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(settings.exposure, 2.2f);
    EXPECT_FLOAT_EQ(settings.f0, 4.0f);
    EXPECT_EQ(settings.iblColor, glm::vec4(1.0f));
    // This gives 0.1 x 10 x 0.02 = 0.02, well above 0.001, which is why drawLights is true on the
    // next line.
    EXPECT_FLOAT_EQ(settings.lightDrawSize, 0.1f * 10.0f * 0.02f);
    EXPECT_TRUE(settings.drawLights);
    EXPECT_FALSE(settings.shadows);
    EXPECT_FLOAT_EQ(settings.shadowStrength, 0.75f);
    EXPECT_EQ(settings.shadowMapsPerFrame, 50);
    EXPECT_TRUE(settings.glowPass);
    EXPECT_EQ(settings.glowSamples, 35);
    EXPECT_FLOAT_EQ(settings.glowScale, 3.0f);
    EXPECT_EQ(settings.cameraNumber, 0);
    EXPECT_FALSE(settings.cullOutsideFrustum);
    EXPECT_FALSE(settings.forceDoubleSided);
}

TEST(SceneSettings, SwitchesAreStrictAndNaNSwitchesOff) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.5 has an exact float value, so this case sits right on the threshold and tells > from >=.
    // Comparisons with NaN are false, so a NaN track leaves the switch off.
    EXPECT_FALSE(ReadWith("lightShadows", 0.5f).shadows);
    EXPECT_TRUE(ReadWith("lightShadows", 0.51f).shadows);
    EXPECT_FALSE(ReadWith("lightShadows", nan).shadows);
    // The glow threshold is 0.001, not the 0.5 of the other switches, because this track is an
    // intensity: a faint glow still needs its pass.
    EXPECT_FALSE(ReadWith("sceneGlowIntensity", 0.001f).glowPass);
    EXPECT_TRUE(ReadWith("sceneGlowIntensity", 0.0011f).glowPass);
    EXPECT_FALSE(ReadWith("sceneGlowIntensity", nan).glowPass);
    EXPECT_FALSE(ReadWith("sceneForceDoubleSided", 0.5f).forceDoubleSided);
    EXPECT_TRUE(ReadWith("sceneForceDoubleSided", 0.6f).forceDoubleSided);
    EXPECT_FALSE(ReadWith("sceneCullOutsideFrustum", 0.5f).cullOutsideFrustum);
    EXPECT_TRUE(ReadWith("sceneCullOutsideFrustum", 1.0f).cullOutsideFrustum);
}

TEST(SceneSettings, LightMarkersNeedASizeAboveAThousandth) {
    // 0.1 x 0.4 x 0.02 = 0.0008.
    const SceneSettings small = ReadWith("lightDrawSize", 0.1f, 0.4f);
    EXPECT_FLOAT_EQ(small.lightDrawSize, 0.0008f);
    // The threshold applies to the scaled size, not to the track: the same 0.1 hides the markers
    // in a scene of size 0.4 and shows them in one of size 1.
    EXPECT_FALSE(small.drawLights);
    EXPECT_TRUE(ReadWith("lightDrawSize", 0.1f, 1.0f).drawLights);  // 0.002
}

TEST(SceneSettings, CountsTruncateAndStayInRange) {
    EXPECT_EQ(ReadWith("sceneGlowSamples", 35.9f).glowSamples, 35);
    // Truncation goes towards zero, so -2.5 becomes -2 where rounding down would give -3. The
    // negative count is passed on and not raised to 0.
    EXPECT_EQ(ReadWith("lightShadowsPerFrame", -2.5f).shadowMapsPerFrame, -2);
    EXPECT_EQ(ReadWith("lightShadowsPerFrame", std::numeric_limits<float>::quiet_NaN()).shadowMapsPerFrame, 0);
    // 1e30 does not fit an int32_t, and a plain cast of such a value is undefined behaviour in
    // C++, so the conversion has to limit it to the largest int32_t.
    EXPECT_EQ(ReadWith("sceneGlowSamples", 1e30f).glowSamples, std::numeric_limits<int32_t>::max());
}

// The number is truncated before its range is checked: 1.9 becomes 1, and -0.5 becomes 0, a valid
// camera, while -1 and 7 fall outside 0 to 2 and give 2. NaN counts as 0, and with no cameras the
// result is 0, not -1.
TEST(SceneSettings, CameraNumbersOutsideTheWorldSelectTheLastCamera) {
    const struct {
        float value;
        size_t cameras;
        int32_t expected;
    } rows[] = {
        {0.0f, 3, 0}, {1.9f, 3, 1}, {2.0f, 3, 2}, {-1.0f, 3, 2}, {7.0f, 3, 2},
        {-0.5f, 3, 0},  // truncates to 0
        {std::numeric_limits<float>::quiet_NaN(), 3, 0},
        {std::numeric_limits<float>::infinity(), 3, 2},
        {5.0f, 0, 0},  // a world without cameras
    };
    for (const auto& row : rows) {
        // Each row runs twice, directly and through the track, so the full read must apply the
        // same rule and pass on the camera count it was given.
        EXPECT_EQ(select_camera_number(row.value, row.cameras), row.expected) << row.value << " of " << row.cameras;
        EXPECT_EQ(ReadWith("cameraNumber", row.value, 10.0f, row.cameras).cameraNumber, row.expected);
    }
}

TEST(SceneSettings, TracksAreReadInTheirOrderSoTheFirstUnopenedOneIsReported) {
    std::vector<std::string> order;
    // The callback records each name as it is asked for. The values don't matter here, so every
    // track reads as 0.
    read_scene_settings(
        [&order](const char* name) {
            order.emplace_back(name);
            return 0.0f;
        },
        1.0f, 1);
    const std::vector<std::string> expected = {
        "lightAmbient",         "lightExposure",         "lightF0",
        "lightIBL",             "lightDrawSize",         "lightShadows",
        "lightShadowStrength",  "lightShadowsPerFrame",  "sceneForceDoubleSided",
        "lightDirectionalOffset", "sceneGlowIntensity",  "sceneGlowSamples",
        "sceneGlowScale",       "sceneSkyBoxRot",        "sceneSkyBoxHeight",
        "cameraNumber",         "sceneCullOutsideFrustum"};
    EXPECT_EQ(order, expected);

    // One track from the middle of the order is removed. The exception must reach the caller, with
    // no default value put in its place.
    std::map<std::string, float> missing = DefaultTracks();
    missing.erase("sceneGlowScale");
    EXPECT_THROW(Read(missing), std::out_of_range);
}

}  // namespace
