// Camera::Update against a real music clock (dummy mode, values opened with their defaults only).
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "util/input_state.h"
#include "util/camera/camera.h"
#include "util/music/music.h"
#include "util/music/music_test_support.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the keyboard and mouse start fresh and
// a key pressed in one test cannot leak into the next.
class CameraUpdateTest : public music_test::MusicTest {
protected:
    static void OpenTracks(Music& music, const std::vector<std::pair<std::string, float>>& tracks) {
        for (const auto& [name, value] : tracks) music.open_track(name, value, false);
    }
    // Sets the shake and focus tracks that both tests need, leaving out the pose. The sample count
    // is deliberately fractional: 20.7 must arrive in the camera as 20, so truncation can be told
    // from rounding, which would give 21.
    static void OpenEffectTracks(Music& music, float shake, float focusEnable) {
        OpenTracks(music, {{"cameraShake", shake},
                           {"cameraFocusEnable", focusEnable},
                           {"cameraFocusPoint", 0.4f},
                           {"cameraFocusRange", 0.2f},
                           {"cameraFocusFalloff", 0.6f},
                           {"cameraFocusDebug", 1.0f},
                           {"cameraFocusSamples", 20.7f},
                           {"cameraFocusScale", 2.0f}});
    }
    KeyboardState keyboard;
    MouseState mouse;
};

TEST_F(CameraUpdateTest, FollowsTheCameraTracks) {
    Music music;
    OpenTracks(music, {{"cameraEyeX", 0.0f}, {"cameraEyeY", 2.0f}, {"cameraEyeZ", 5.0f},
                       {"cameraDstX", 0.0f}, {"cameraDstY", 2.0f}, {"cameraDstZ", 0.0f},
                       {"cameraUpX", 0.0f},  {"cameraUpY", 1.0f},  {"cameraUpZ", 0.0f},
                       {"cameraRoll", 0.0f}, {"cameraFoV", 60.0f}});
    // A focus switch of 0.51, just above one half, must already count as on, while a shake of 0
    // must give an offset of exactly zero.
    OpenEffectTracks(music, 0.0f, 0.51f);
    Camera camera;
    camera.Update(keyboard, mouse, 1.0f, music);
    EXPECT_EQ(camera.eye, glm::vec3(0.0f, 2.0f, 5.0f));
    EXPECT_EQ(camera.target, glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera.fovY, 60.0f);
    EXPECT_EQ(camera.shakeOffset, glm::vec3(0.0f));
    EXPECT_TRUE(camera.focusEnable);
    EXPECT_FLOAT_EQ(camera.focusPoint, 0.4f);
    EXPECT_FLOAT_EQ(camera.focusRange, 0.2f);
    EXPECT_FLOAT_EQ(camera.focusFalloff, 0.6f);
    EXPECT_FLOAT_EQ(camera.focusDebug, 1.0f);
    EXPECT_EQ(camera.focusSamples, 20);
    EXPECT_FLOAT_EQ(camera.focusScale, 2.0f);
}

TEST_F(CameraUpdateTest, FreeFlightReadsNoPoseTracksButStillShakesAndFocuses) {
    Music music;
    OpenEffectTracks(music, 0.25f, 0.0f);  // no pose tracks: reading one would throw
    config().freeCamera = true;
    Camera camera;
    // This pose has to survive the update unchanged, which shows that the shake is kept in its own
    // offset and not added to the eye or target.
    camera.LookAt({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_NO_THROW(camera.Update(keyboard, mouse, 1.0f, music));
    EXPECT_EQ(camera.eye, glm::vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(camera.target, glm::vec3(0.0f));
    EXPECT_NE(camera.shakeOffset, glm::vec3(0.0f));
    EXPECT_EQ(camera.focusSamples, 20);
    const glm::vec3 shake = camera.shakeOffset;
    camera.Update(keyboard, mouse, 1.0f, music);  // the same music position: the same shake
    EXPECT_EQ(camera.shakeOffset, shake);

    // F11 switches back to the tracks, which must then exist.
    keyboard.pressed[122] = 1;
    // The exception comes from the missing pose tracks, after the switch was made. The checks
    // below therefore see free flight turned off and the key press consumed even though the update
    // did not finish.
    EXPECT_THROW(camera.Update(keyboard, mouse, 1.0f, music), std::runtime_error);
    EXPECT_FALSE(config().freeCamera);
    EXPECT_EQ(keyboard.pressed[122], 0);
}

}  // namespace
