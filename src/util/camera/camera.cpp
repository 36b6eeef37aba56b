/*
 * Keeps a view matrix derived from eye, target and up, and loads it into OpenGL with the
 * projection. In a frame, TakeRequests() comes first, then FollowPose() or FlyFreely() sets the
 * pose, and ApplyEffects() stores shake and focus. ApplyProjection() comes last because it reads
 * the view, fovY and shake they leave. Both pose steps are built from the same moves and turns, so
 * free flight carries on from the last pose followed.
 */
#include "util/camera/camera.h"

#include <cmath>
#include <cstdint>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "util/input_state.h"
#include "util/camera/projection.h"
#include "util/camera/shake.h"
#include "util/float_to_int.h"
#include "util/log/log.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292;

// Virtual-key codes the free flight reads.
enum Key : size_t {
    KeyShift = 16,
    KeyControl = 17,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyA = 65,
    KeyD = 68,
    KeyE = 69,
    KeyQ = 81,
    KeyS = 83,
    KeyW = 87,
    KeyX = 88,
    KeyZ = 90,
    KeyPadPlus = 107,
    KeyPadMinus = 109,
    KeyF11 = 122,
    KeyF12 = 123,
};
constexpr size_t kLeftButton = 1;
constexpr size_t kRightButton = 2;

// The factor stays double until this one narrowing, since glm scales a vec3 by a float.
glm::vec3 Scaled(const glm::vec3& v, double factor) { return v * static_cast<float>(factor); }

}  // namespace

Camera::Camera() = default;

glm::mat4 LookAtMatrix(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    return glm::lookAt(eye, target, up);
}

glm::vec3 Camera::ViewDirection() const { return glm::normalize(target - eye); }

void Camera::RebuildView() { view = LookAtMatrix(eye, target, up); }

void Camera::LookAt(const glm::vec3& newEye, const glm::vec3& newTarget, const glm::vec3& newUp) {
    eye = newEye;
    target = newTarget;
    up = newUp;
    RebuildView();
}

// No matrix changes here; the angle takes effect at the next ApplyProjection().
void Camera::SetYfov(float degrees) { fovY = degrees; }

void Camera::SetNearFar(float newNear, float newFar) {
    zNear = newNear;
    zFar = newFar;
}

void Camera::MoveForward(double distance) {
    const glm::vec3 step = Scaled(ViewDirection(), distance);
    eye += step;
    target += step;
    RebuildView();
}

void Camera::Strafe(double distance) {
    // With up (0,1,0) and a view along (0,0,-1) the cross product is (-1,0,0), the left side. It
    // is normalized because its length shrinks when `up` is not perpendicular to the view.
    const glm::vec3 step = Scaled(glm::normalize(glm::cross(up, ViewDirection())), distance);
    eye += step;
    target += step;
    RebuildView();
}

void Camera::MoveUp(double distance) {
    // `up` is not normalized, so the distance covered scales with its length.
    const glm::vec3 step = Scaled(up, distance);
    eye += step;
    target += step;
    RebuildView();
}

void Camera::Yaw(double degrees) {
    const double angle = degrees * kRadiansPerDegree;
    const glm::vec3 forward = ViewDirection();
    // Mixes left and forward by sine and cosine: 90 degrees from (0,0,-1) with up (0,1,0) gives
    // (-1,0,0). The angle is exact when `up` is a unit vector perpendicular to the view.
    const glm::vec3 turned =
        glm::normalize(Scaled(glm::cross(up, forward), std::sin(angle)) + Scaled(forward, std::cos(angle)));
    target = eye + turned;
    RebuildView();
}

void Camera::Pitch(double degrees) {
    const double angle = degrees * kRadiansPerDegree;
    const glm::vec3 forward = ViewDirection();
    const glm::vec3 tilted = glm::normalize(Scaled(up, std::sin(angle)) + Scaled(forward, std::cos(angle)));
    // Taken from the old `up` and view, because the tilt leaves this axis in place; the new `up`
    // is then perpendicular to it and to the tilted view. Pitching (0,0,-1) up by 90 degrees gives
    // a view of (0,1,0) and an `up` of (0,0,1).
    const glm::vec3 side = glm::cross(up, forward);
    target = eye + tilted;
    up = glm::cross(tilted, side);
    RebuildView();
}

void Camera::Roll(float degrees) {
    const double angle = static_cast<double>(degrees) * kRadiansPerDegree;
    const glm::vec3 forward = ViewDirection();
    // At 0 degrees this vector points left, despite its name, and crossing the view with it gives
    // `up` back. At 90 degrees with up (0,1,0) and view (0,0,-1) it is (0,1,0), and `up` becomes
    // (1,0,0).
    const glm::vec3 right =
        glm::normalize(Scaled(glm::cross(up, forward), std::cos(angle)) + Scaled(up, std::sin(angle)));
    up = glm::cross(forward, right);
    RebuildView();
}

void Camera::SetFromMatrix(const glm::mat4& world) {
    glm::vec3 scale(1.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 translation(0.0f);
    glm::vec3 skew(0.0f);
    glm::vec4 perspective(0.0f, 0.0f, 0.0f, 1.0f);
    // A matrix that does not decompose (a zero scale) leaves these starting values: the view
    // becomes the identity instead of depending on uninitialised memory.
    glm::decompose(world, scale, rotation, translation, skew, perspective);
    // The inverse turns the node's placement in the world into a world-to-camera matrix. The next
    // call that rebuilds the view from eye, target and up replaces it.
    view = glm::inverse(glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation));
}

glm::mat4 Camera::ApplyProjection(int32_t width, int32_t height, float aspect) {
    CheckProjectionSize(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const Viewport viewport = LetterboxViewport(width, height, aspect);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    CheckNearFar(zNear, zFar);
    projection = PerspectiveProjection(fovY, aspect, zNear, zFar);
    glLoadMatrixf(glm::value_ptr(projection));
    glMatrixMode(GL_MODELVIEW);
    // Multiplied on the right, the shake moves the world before the view applies. `view` itself
    // stays unchanged, so offsets do not add up over frames.
    const glm::mat4 modelView = glm::translate(view, shakeOffset);
    glLoadMatrixf(glm::value_ptr(modelView));
    return projection;
}

void Camera::TakeRequests(KeyboardState& keyboard, MouseState& mouse, bool& freeCamera) const {
    if (mouse.pressed[kLeftButton] != 0) {
        mouse.pressed[kLeftButton] = 0;
        LogVerbose("{}", Dump());
    }
    if (keyboard.pressed[KeyF11] != 0) {
        keyboard.pressed[KeyF11] = 0;
        freeCamera = !freeCamera;
    }
    // The mouse lock: the window keeps the cursor at its centre, and every move looks around.
    if (keyboard.pressed[KeyF12] != 0) {
        // Presses are counted, so two since the last call cancel out and three toggle once.
        if (keyboard.pressed[KeyF12] % 2 != 0) {
            mouse.captured = !mouse.captured;
        }
        keyboard.pressed[KeyF12] = 0;
    }
}

void Camera::FollowPose(const CameraPose& pose) {
    LookAt(pose.eye, pose.target, pose.up);
    // Must follow LookAt(), since it turns the `up` just set. Even a roll of 0 matters: it makes
    // `up` a unit vector perpendicular to the view, which the turns in free flight rely on.
    Roll(pose.roll);
    fovY = pose.fovY;
}

void Camera::FlyFreely(const KeyboardState& keyboard, MouseState& mouse, float speed, double frameSeconds) {
    const auto held = [&keyboard](size_t key) { return keyboard.held[key] != 0; };
    double moveSpeed = static_cast<double>(speed) * 0.25;
    double mouseFactor = 0.11;
    double turnRate = 150.0;
    // Shift wins when both keys are held. At 1/60 second a turn key gives 2.5 degrees, 7.5 with
    // Shift and 0.25 with Control; a speed of 1 moves 0.25, 0.75 or 0.025 units per second.
    if (held(KeyShift)) {
        moveSpeed *= 3.0;
        mouseFactor = 0.33;
        turnRate = 450.0;
    } else if (held(KeyControl)) {
        moveSpeed *= 0.1;
        mouseFactor = 0.011;
        turnRate = 15.0;
    }
    const double turn = frameSeconds * turnRate;
    const double move = frameSeconds * moveSpeed;

    if (mouse.held[kRightButton] != 0 || mouse.captured) {
        // Not scaled by frameSeconds, as a delta is already a distance: a deltaX of 10 turns 1.1
        // degrees to the right at normal speed.
        Yaw(-mouse.deltaX * mouseFactor);
        Pitch(-mouse.deltaY * mouseFactor);
    }
    if (held(KeyLeft)) Yaw(turn);
    if (held(KeyRight)) Yaw(-turn);
    if (held(KeyUp)) Pitch(turn);
    if (held(KeyDown)) Pitch(-turn);
    if (held(KeyQ)) Roll(static_cast<float>(-turn));
    if (held(KeyE)) Roll(static_cast<float>(turn));

    fovY -= static_cast<float>(mouseFactor * 0.5 * mouse.wheel);
    // Cleared so that the same wheel turn does not zoom again next frame.
    mouse.wheel = 0;

    // Moves come after the turns and so follow the new direction. Opposite keys held together
    // cancel out.
    if (held(KeyW)) MoveForward(move);
    if (held(KeyS)) MoveForward(-move);
    if (held(KeyA)) Strafe(move);
    if (held(KeyD)) Strafe(-move);
    if (held(KeyZ)) MoveUp(-move);
    if (held(KeyX)) MoveUp(move);
    if (held(KeyPadPlus)) fovY -= static_cast<float>(frameSeconds * 60.0);
    if (held(KeyPadMinus)) fovY += static_cast<float>(frameSeconds * 60.0);
}

void Camera::ApplyEffects(int32_t musicPosition, const CameraEffectValues& values) {
    shakeOffset = CameraShakeOffset(musicPosition, values.shake);
    // The track value acts as a switch: 0.5 is still off, anything above is on.
    focusEnable = values.focusEnable > 0.5f;
    focusPoint = values.focusPoint;
    focusRange = values.focusRange;
    focusFalloff = values.focusFalloff;
    focusDebug = values.focusDebug;
    focusSamples = truncate_to_int(values.focusSamples);
    focusScale = values.focusScale;
}

std::string Camera::Dump() const {
    std::string text = fmt::format("Camera [{}] {}:\n", name, fmt::ptr(this));
    text += fmt::format("camera->SetYfov({}f);\n", fovY);
    text += fmt::format("camera->SetNearFar({}f, {}f);\n", zNear, zFar);
    // Roll needs no line of its own because `up` already contains it; shake and focus are left
    // out.
    text += fmt::format("camera->LookAt(glm::vec3({}f, {}f, {}f), glm::vec3({}f, {}f, {}f), glm::vec3({}f, {}f, {}f));",
                        eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    return text;
}
