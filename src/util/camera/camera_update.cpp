// The per-frame camera step: requests, then the camera tracks or free flight, then the shake and
// depth-of-field tracks.
#include "brumsystem.h"
#include "util/input_state.h"
#include "util/camera/camera.h"
#include "util/frametimer.h"
#include "util/music/music.h"

namespace {

// Three of the pose's parts take one track per component and the other two a single track each; a
// pose is read as a whole, so every part belongs to the same call of Update.
CameraPose ReadCameraPose(const Music& music) {
    CameraPose pose;
    pose.eye = music.get_vec3("cameraEyeX", "cameraEyeY", "cameraEyeZ");
    pose.target = music.get_vec3("cameraDstX", "cameraDstY", "cameraDstZ");
    pose.up = music.get_vec3("cameraUpX", "cameraUpY", "cameraUpZ");
    pose.roll = music.get_value("cameraRoll");
    pose.fovY = music.get_value("cameraFoV");
    return pose;
}

CameraEffectValues ReadCameraEffects(const Music& music) {
    CameraEffectValues values;
    values.shake = music.get_value("cameraShake");
    values.focusEnable = music.get_value("cameraFocusEnable");
    values.focusPoint = music.get_value("cameraFocusPoint");
    values.focusRange = music.get_value("cameraFocusRange");
    values.focusFalloff = music.get_value("cameraFocusFalloff");
    values.focusDebug = music.get_value("cameraFocusDebug");
    values.focusSamples = music.get_value("cameraFocusSamples");
    values.focusScale = music.get_value("cameraFocusScale");
    return values;
}

}  // namespace

// TakeRequests runs first and gets freeCamera by reference, so a switch it makes already decides
// the branch below in the same frame.
void Camera::Update(KeyboardState& keyboard, MouseState& mouse, float speed, Music& music) {
    bool& freeCamera = getSystemGlobals().config->freeCamera;
    TakeRequests(keyboard, mouse, freeCamera);
    if (freeCamera) {
        // Free flight leaves the pose tracks unread; movement is given the frame time.
        FlyFreely(keyboard, mouse, speed, g_frameDelta);
    } else {
        FollowPose(ReadCameraPose(music));
    }
    // Effects come after both branches, so the shake and focus tracks keep acting while the camera
    // flies freely.
    ApplyEffects(music.get_position(), ReadCameraEffects(music));
}
