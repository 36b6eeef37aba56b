/*
 * Checks the Camera's vectors and matrices on the CPU, without a graphics context. Most tests
 * place a camera with LookAt, apply one movement, turn or effect, and compare eye, target, up or
 * view with values worked out by hand. The shake tests rely on a random generator shared by the
 * whole process, so the order of draws matters there. The input tests fill keyboard and mouse
 * states directly and also check which entries a call clears, because the caller passes the same
 * states again.
 */
#include "util/camera/camera.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/random/random.h"
#include "util/input_state.h"
#include "util/camera/shake.h"

namespace {

constexpr float kTolerance = 1e-5f;

// Uses EXPECT for each axis, so one failure still reports the other two.
void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Eye at the origin looking down -Z with a slightly tilted up vector and the target far away.
Camera MakeCamera() {
    Camera camera;
    // The target is five units away on purpose: a turn that pulls it in to one unit can then be
    // told from a roll or a move, which leave the distance alone.
    camera.LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -5.0f}, {0.0f, 1.0f, 0.0f});
    return camera;
}

TEST(Camera, StartsWithItsDefaultsAndIdentityMatrices) {
    const Camera camera;
    ExpectVec3Near(camera.eye, {1.0f, 10.0f, -15.0f});
    ExpectVec3Near(camera.target, {0.0f, 0.0f, 0.0f});
    ExpectVec3Near(camera.up, {0.0f, 1.0f, 0.0f});
    // The view stays the identity until something sets it, so at this point it does not match the
    // default eye and target.
    EXPECT_EQ(camera.view, glm::mat4(1.0f));
    EXPECT_EQ(camera.projection, glm::mat4(1.0f));
    EXPECT_FLOAT_EQ(camera.fovY, 45.0f);
    EXPECT_FLOAT_EQ(camera.zNear, 0.1f);
    EXPECT_FLOAT_EQ(camera.zFar, 1000.0f);
    EXPECT_FALSE(camera.focusEnable);
    EXPECT_EQ(camera.focusSamples, 35);
    EXPECT_TRUE(camera.name.empty());
}

TEST(Camera, LookAtBuildsTheViewMatrix) {
    Camera camera;
    camera.LookAt({1.0f, 2.0f, 3.0f}, {4.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(camera.view, glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(4, 2, 3), glm::vec3(0, 1, 0)));
    // The eye maps to the origin of view space.
    const glm::vec4 eye = camera.view * glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
    ExpectVec3Near(glm::vec3(eye), glm::vec3(0.0f));
}

TEST(Camera, YawAndPitchKeepTheTargetOneUnitFromTheEye) {
    for (const double degrees : {-170.0, -45.0, 0.0, 10.0, 89.0}) {
        Camera camera = MakeCamera();
        camera.Yaw(degrees);
        EXPECT_NEAR(glm::length(camera.target - camera.eye), 1.0f, kTolerance) << "yaw " << degrees;
        // Pitches the camera that has just been yawed, so the distance and the right angle between
        // up and the view direction must hold for turns in sequence, not just for a single one.
        camera.Pitch(degrees / 2.0);
        EXPECT_NEAR(glm::length(camera.target - camera.eye), 1.0f, kTolerance) << "pitch " << degrees;
        EXPECT_NEAR(glm::dot(camera.up, glm::normalize(camera.target - camera.eye)), 0.0f, kTolerance);
    }
}

TEST(Camera, PositiveYawTurnsLeftPitchLooksUpRollTurnsUpToTheRight) {
    Camera yawed = MakeCamera();
    yawed.Yaw(90.0);
    ExpectVec3Near(yawed.target, {-1.0f, 0.0f, 0.0f});
    ExpectVec3Near(yawed.up, {0.0f, 1.0f, 0.0f});

    Camera pitched = MakeCamera();
    pitched.Pitch(90.0);
    // Looking straight up from a view along -Z tips the up vector back to +Z.
    ExpectVec3Near(pitched.target, {0.0f, 1.0f, 0.0f});
    ExpectVec3Near(pitched.up, {0.0f, 0.0f, 1.0f});

    Camera rolled = MakeCamera();
    rolled.Roll(90.0f);
    ExpectVec3Near(rolled.up, {1.0f, 0.0f, 0.0f});
    // A roll turns only up. The target keeps its distance of five, unlike after Yaw and Pitch.
    ExpectVec3Near(rolled.target, {0.0f, 0.0f, -5.0f});
}

TEST(Camera, RollZeroStraightensUp) {
    Camera camera;
    // This up vector leans along the line of sight. Rolling by zero degrees still rebuilds it at a
    // right angle to the view, which drops the z part and leaves (0, 1, 0).
    camera.LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -5.0f}, {0.0f, 1.0f, 1.0f});
    camera.Roll(0.0f);
    EXPECT_NEAR(glm::dot(camera.up, glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, kTolerance);
    ExpectVec3Near(glm::normalize(camera.up), {0.0f, 1.0f, 0.0f});
}

TEST(Camera, MovesCarryEyeAndTargetTogether) {
    Camera camera = MakeCamera();
    // The step is in world units: 2.0 moves by two, not by two times the distance of five to the
    // target.
    camera.MoveForward(2.0);
    ExpectVec3Near(camera.eye, {0.0f, 0.0f, -2.0f});
    ExpectVec3Near(camera.target, {0.0f, 0.0f, -7.0f});
    camera.Strafe(1.0);  // to the left of a view down -Z
    ExpectVec3Near(camera.eye, {-1.0f, 0.0f, -2.0f});
    camera.up = {0.0f, 2.0f, 0.0f};  // MoveUp does not normalise up
    // With up of length 2, a step of 0.5 moves by 1.0.
    camera.MoveUp(0.5);
    ExpectVec3Near(camera.eye, {-1.0f, 1.0f, -2.0f});
    ExpectVec3Near(camera.target, {-1.0f, 1.0f, -7.0f});
    // up was assigned directly, which leaves the view alone; the move that followed rebuilt the
    // view from all three vectors.
    EXPECT_EQ(camera.view, glm::lookAt(camera.eye, camera.target, camera.up));
}

TEST(Camera, SetFromMatrixInvertsTheRigidPartOfANodeMatrix) {
    Camera camera = MakeCamera();
    const glm::mat4 rigid =
        glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f)) *
        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera.SetFromMatrix(glm::scale(rigid, glm::vec3(3.0f)));  // the scale is dropped
    // A node matrix places the camera in the world, while a view takes the world into camera
    // space, so the expected view is the inverse.
    const glm::mat4 expected = glm::inverse(rigid);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(camera.view[column][row], expected[column][row], kTolerance);
        }
    }
    // After this call eye and view disagree: the view looks from (1, 2, 3) while eye is still the
    // origin.
    ExpectVec3Near(camera.eye, {0.0f, 0.0f, 0.0f});  // eye, target and up stay

    // A matrix that cannot be decomposed gives the identity view.
    camera.SetFromMatrix(glm::mat4(0.0f));
    EXPECT_EQ(camera.view, glm::mat4(1.0f));
}

TEST(Camera, FollowPoseLooksRollsAndSetsTheFieldOfView) {
    Camera camera;
    // The pose lists eye, target, up, roll and field of view in that order. The roll of 90 degrees
    // is what turns up from +Y to +X.
    camera.FollowPose({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.0f}, {0.0f, 1.0f, 0.0f}, 90.0f, 60.0f});
    ExpectVec3Near(camera.target, {0.0f, 0.0f, -3.0f});
    ExpectVec3Near(camera.up, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(camera.fovY, 60.0f);
}

TEST(Camera, ShakeIsZeroWithoutRadiusAndRepeatsAtOneMusicPosition) {
    Camera camera;
    CameraEffectValues values;
    values.shake = 0.0f;
    camera.ApplyEffects(1234, values);
    EXPECT_EQ(camera.shakeOffset, glm::vec3(0.0f));

    values.shake = 0.5f;
    // The offset depends on the music position alone, so going back to 1234 after another position
    // must give exactly the same vector.
    camera.ApplyEffects(1234, values);
    const glm::vec3 first = camera.shakeOffset;
    EXPECT_NE(first, glm::vec3(0.0f));
    EXPECT_LE(glm::length(first), 0.5f);
    camera.ApplyEffects(98765, values);
    EXPECT_NE(camera.shakeOffset, first);
    camera.ApplyEffects(1234, values);
    EXPECT_EQ(camera.shakeOffset, first);
}

TEST(CameraShake, StaysInsideTheBallAndFillsEveryDirection) {
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    // Steps of 7 give 286 positions, enough for each axis to be expected beyond half the radius on
    // both sides.
    for (int32_t position = 0; position < 2000; position += 7) {
        const glm::vec3 offset = CameraShakeOffset(position, 2.0f);
        ASSERT_LE(glm::length(offset), 2.0f);
        low = glm::min(low, offset);
        high = glm::max(high, offset);
    }
    // The coordinates are drawn independently: every axis reaches both sides.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LT(low[axis], -1.0f) << axis;
        EXPECT_GT(high[axis], 1.0f) << axis;
    }
}

TEST(CameraShake, AnyRadiusCostsTheSameDrawsAndOnlyFiniteRadiiShake) {
    struct Case {
        float radius;
        bool shakes;
    };
    const float kInfinity = std::numeric_limits<float>::infinity();
    for (const Case test : {Case{0.0f, false}, Case{1.0f, true}, Case{1e21f, true}, Case{3.4e38f, true},
                            Case{kInfinity, false}, Case{-kInfinity, false},
                            Case{std::numeric_limits<float>::quiet_NaN(), false}}) {
        SCOPED_TRACE(testing::Message() << "radius " << test.radius);
        for (const int32_t position : {0, 1234, -77, 98765}) {
            const glm::vec3 unit = CameraShakeOffset(position, 1.0f);
            // Must be read before the second offset is drawn. It is the next number after the unit
            // draw, so an equal number after the second draw shows that both calls left the
            // generator in the same state.
            const int next_after_unit = platform::rand();
            const glm::vec3 offset = CameraShakeOffset(position, test.radius);
            if (!test.shakes) {
                EXPECT_EQ(offset, glm::vec3(0.0f));
                continue;
            }
            // The unit point scaled: the same draws whatever the radius, and the generator
            // stands where the unit draw left it.
            EXPECT_EQ(platform::rand(), next_after_unit);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_TRUE(std::isfinite(offset[axis])) << axis;
            }
            EXPECT_EQ(offset, unit * test.radius);
            // The length is taken in double because squaring a coordinate near 1e21 gives about
            // 1e42, beyond the float range. The small factor allows for rounding when the unit
            // point is scaled.
            EXPECT_LE(glm::length(glm::dvec3(offset)), static_cast<double>(test.radius) * (1.0 + 1e-6));
        }
    }
}

TEST(Camera, FocusTracksSwitchDepthOfFieldAboveOneHalf) {
    Camera camera;
    CameraEffectValues values;
    // Exactly one half still counts as off. The sample count is cut, not rounded, so 12.9 becomes
    // 12.
    values.focusEnable = 0.5f;
    values.focusSamples = 12.9f;
    values.focusPoint = 0.4f;
    camera.ApplyEffects(0, values);
    EXPECT_FALSE(camera.focusEnable);
    EXPECT_EQ(camera.focusSamples, 12);
    EXPECT_FLOAT_EQ(camera.focusPoint, 0.4f);
    values.focusEnable = 0.51f;
    // Converting a float this large to an integer is undefined in C++, so it has to be limited
    // before the conversion.
    values.focusSamples = 1e20f;  // a wild track value stops at the integer range
    camera.ApplyEffects(0, values);
    EXPECT_TRUE(camera.focusEnable);
    EXPECT_EQ(camera.focusSamples, INT32_MAX);
}

TEST(Camera, RequestsAreTakenOnceAndToggleTheFreeCamera) {
    const Camera camera;
    KeyboardState keyboard;
    MouseState mouse;
    bool freeCamera = false;
    // Both requests wait at once, yet the flag goes from false to true, so together they do not
    // cancel out. The second call finds both entries cleared and must change nothing.
    keyboard.pressed[122] = 1;
    mouse.pressed[1] = 1;
    camera.TakeRequests(keyboard, mouse, freeCamera);
    EXPECT_TRUE(freeCamera);
    EXPECT_EQ(keyboard.pressed[122], 0);
    EXPECT_EQ(mouse.pressed[1], 0);
    camera.TakeRequests(keyboard, mouse, freeCamera);
    EXPECT_TRUE(freeCamera);
}

TEST(Camera, F12TogglesTheMouseLockOncePerPress) {
    const Camera camera;
    KeyboardState keyboard;
    MouseState mouse;
    bool freeCamera = true;
    // The entry counts presses, so an even number cancels out. The lock carries over between
    // rounds: one press turns it on, two leave it on, three turn it off.
    for (const uint8_t presses : {1, 2, 3}) {
        const bool before = mouse.captured;
        keyboard.pressed[123] = presses;
        camera.TakeRequests(keyboard, mouse, freeCamera);
        // int{presses} makes the message show a number, since a uint8_t would print as a
        // character.
        EXPECT_EQ(mouse.captured, presses % 2 != 0 ? !before : before) << int{presses};
        EXPECT_EQ(keyboard.pressed[123], 0);
    }
    EXPECT_TRUE(freeCamera);
}

TEST(CameraFreeFlight, WithoutInputNothingMoves) {
    Camera camera = MakeCamera();
    const Camera before = camera;
    KeyboardState keyboard;
    MouseState mouse;
    camera.FlyFreely(keyboard, mouse, 4.0f, 0.1);
    // Compared exactly, not within a tolerance: without input the vectors must not even be
    // recomputed, as a turn by zero degrees would pull the target in to one unit.
    EXPECT_EQ(camera.eye, before.eye);
    EXPECT_EQ(camera.target, before.target);
    EXPECT_EQ(camera.up, before.up);
    EXPECT_EQ(camera.fovY, before.fovY);
}

TEST(CameraFreeFlight, KeysMoveByFrameTimeSpeedAndModifier) {
    const struct {
        size_t modifier;  // 0: none
        // Frame time times speed times 0.25, so 0.1 * 4 * 0.25 = 0.1 units. Key 16 triples that to
        // 0.3 and key 17 cuts it to 0.01.
        float expectedStep;
    } cases[] = {{0, 0.1f * 4.0f * 0.25f}, {16, 0.1f * 4.0f * 0.25f * 3.0f}, {17, 0.1f * 4.0f * 0.25f * 0.1f}};
    for (const auto& c : cases) {
        Camera camera = MakeCamera();
        KeyboardState keyboard;
        MouseState mouse;
        keyboard.held[87] = 1;  // W
        if (c.modifier != 0) keyboard.held[c.modifier] = 1;
        camera.FlyFreely(keyboard, mouse, 4.0f, 0.1);
        ExpectVec3Near(camera.eye, {0.0f, 0.0f, -c.expectedStep});
    }
}

TEST(CameraFreeFlight, MouseTurnsWhileHeldOrCapturedAndTheWheelIsTaken) {
    Camera camera = MakeCamera();
    KeyboardState keyboard;
    MouseState mouse;
    mouse.deltaX = -100;  // moving left turns left
    mouse.wheel = 4;
    // The frame time is zero here and in the second call, so neither the zoom nor the turn may
    // depend on it.
    camera.FlyFreely(keyboard, mouse, 1.0f, 0.0);
    ExpectVec3Near(camera.target, {0.0f, 0.0f, -5.0f});  // no button, not captured: no turn
    // Four wheel steps narrow the field of view by 0.22 degrees to 44.78. The wheel acts even
    // though the mouse is neither held nor captured.
    EXPECT_FLOAT_EQ(camera.fovY, 45.0f - 0.11f * 0.5f * 4.0f);
    EXPECT_EQ(mouse.wheel, 0);

    mouse.captured = true;
    // deltaX is still -100, as the first call did not clear it. At 0.11 degrees per count this
    // gives the 11 degrees checked below.
    camera.FlyFreely(keyboard, mouse, 1.0f, 0.0);
    const glm::vec3 direction = camera.target - camera.eye;
    EXPECT_LT(direction.x, 0.0f);  // turned 11 degrees to the left
    // With both signs flipped the angle is 0 along -Z and grows to the left, matching the
    // direction of a positive yaw.
    EXPECT_NEAR(glm::degrees(std::atan2(-direction.x, -direction.z)), 11.0f, 1e-3f);
}

}  // namespace
