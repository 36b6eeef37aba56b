// UpdateLightFromSync against a real music clock (dummy mode, values opened with their defaults only).
#include <gtest/gtest.h>

#include "util/light/light.h"
#include "util/music/music.h"
#include "util/music/music_test_support.h"

namespace {

class LightSyncTest : public music_test::MusicTest {};

// The tracks hold nothing but their defaults, so the light can be compared directly with the
// values in the table.
TEST_F(LightSyncTest, TheCommonLightTracksPlaceAndColourTheLight) {
    Music music;
    const struct {
        const char* name;
        float value;
    } tracks[] = {{"lightX", 5.0f},         {"lightY", 15.0f},          {"lightZ", 15.0f},
                  {"lightH", 0.0f},         {"lightS", 0.0f},           {"lightL", 0.5f},
                  {"lightIntensity", 2.0f}, {"lightShadowClip", 0.1f}, {"lightRange", -1.0f}};
    for (const auto& track : tracks) music.open_track(track.name, track.value, false);
    Light light;
    UpdateLightFromSync(light, 10.0f, music);
    EXPECT_FLOAT_EQ(light.shadowNear, 0.01f);
    EXPECT_FLOAT_EQ(light.shadowFar, 20.0f);
    EXPECT_EQ(light.position, glm::vec4(5.0f, 15.0f, 15.0f, 1.0f));
    // Saturation 0 with lightness 0.5 is mid grey, so green is 0.5 like the other two channels.
    EXPECT_NEAR(light.color.g, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(light.intensity, 2.0f);
    EXPECT_FLOAT_EQ(light.shadowClip, 0.1f);
    EXPECT_FLOAT_EQ(light.range, -1.0f);
    // This point lies one unit from the light along +X, the axis of face 0. Its x lands in the
    // middle of the face only if the matrices were rebuilt for the new position; from the origin
    // it would be far off centre.
    const glm::vec4 clip = light.faceViewProjections[0] * glm::vec4(6.0f, 15.0f, 15.0f, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
}

}  // namespace
