// Camera: the engine's perspective camera.
//
//   auto camera = std::make_shared<Camera>();
//   camera->LookAt({0, 2, 10}, {0, 0, 0}, {0, 1, 0});
//   // every frame, in a scene's draw:
//   camera->Update(*keyboard, *mouse, 1.0f, *music);   // camera tracks, or free flight
//   camera->ApplyProjection(width, height, aspect);     // viewport, projection, model-view
//
// Every operation that moves eye, target or up rebuilds `view` = glm::lookAt(eye, target, up).
// The depth-of-field fields are only stored here; the 3D renderer reads them. A degenerate view
// (eye on the target, up along the view direction) is not detected and gives non-finite matrices.
// Fields are public: models, scenes and the renderer read and copy cameras whole.
#pragma once

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct KeyboardState;
struct MouseState;
class Music;

// The pose the camera tracks give for one frame.
struct CameraPose {
    glm::vec3 eye{0.0f};
    glm::vec3 target{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float roll = 0.0f;
    float fovY = 45.0f;
};

// The shake and depth-of-field tracks, read in both camera modes.
struct CameraEffectValues {
    float shake = 0.0f;
    float focusEnable = 0.0f;
    float focusPoint = 0.2f;
    float focusRange = 0.1f;
    float focusFalloff = 0.3f;
    float focusDebug = 0.0f;
    float focusSamples = 35.0f;
    float focusScale = 1.0f;
};

class Camera {
public:
    Camera();

    void LookAt(const glm::vec3& newEye, const glm::vec3& newTarget, const glm::vec3& newUp);
    void SetYfov(float degrees);
    void SetNearFar(float newNear, float newFar);

    // Moves eye and target together: along the view direction, to the left, along `up`.
    void MoveForward(double distance);
    void Strafe(double distance);
    void MoveUp(double distance);
    // Turns in degrees. Yaw and Pitch leave the target one unit from the eye; positive yaw turns
    // left, positive pitch looks up, positive roll turns `up` to the right of the view. Roll(0)
    // makes `up` perpendicular to the view direction.
    void Yaw(double degrees);
    void Pitch(double degrees);
    void Roll(float degrees);

    // Places the view at a node's world matrix (its scale, skew and perspective are dropped).
    // Eye, target and up stay as they were.
    void SetFromMatrix(const glm::mat4& world);

    // Letterboxed viewport, the fixed-function projection and the model-view (view translated by
    // the shake). Fatal for a side outside 0 .. 10000 and for a negative or NaN near or far (that
    // check comes after the viewport is set). Leaves the model-view matrix mode selected.
    glm::mat4 ApplyProjection(int32_t width, int32_t height, float aspect);

    // Once per frame: the camera-dump and free-camera requests, then free flight (when the
    // configuration's free camera is on) or the camera tracks, then shake and depth of field.
    void Update(KeyboardState& keyboard, MouseState& mouse, float speed, Music& music);

    // The steps of Update, for callers and tests that hold the values themselves.
    // Clears the one-shot requests it acts on: left button (camera dump), F11 (toggles freeCamera),
    // F12 (toggles the mouse lock, the mouse state's captured flag).
    void TakeRequests(KeyboardState& keyboard, MouseState& mouse, bool& freeCamera) const;
    void FollowPose(const CameraPose& pose);
    void FlyFreely(const KeyboardState& keyboard, MouseState& mouse, float speed, double frameSeconds);
    void ApplyEffects(int32_t musicPosition, const CameraEffectValues& values);

    // The source lines that would place another camera like this one (for the verbose log).
    std::string Dump() const;

    std::string name;
    glm::vec3 eye{1.0f, 10.0f, -15.0f};
    glm::vec3 target{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    float fovY = 45.0f;
    float zNear = 0.1f;
    float zFar = 1000.0f;
    bool focusEnable = false;
    float focusPoint = 0.2f;
    float focusRange = 0.1f;
    float focusFalloff = 0.3f;
    float focusDebug = 0.0f;
    int32_t focusSamples = 35;
    float focusScale = 1.0f;
    glm::vec3 shakeOffset{0.0f};

private:
    glm::vec3 ViewDirection() const;
    void RebuildView();
};

// The view matrix of a right-handed look-at (glm::lookAt).
glm::mat4 LookAtMatrix(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
