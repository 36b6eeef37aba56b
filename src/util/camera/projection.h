// Projection arithmetic of the camera and of the cube-map passes: the letterboxed viewport, the
// right-handed perspective matrix and the checks that guard them. Pure functions, no GL.
#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Viewport&) const = default;
};

// The picture spans the whole width and is centred vertically: its height is width / aspect
// (single precision, truncated) and it sits (height - that) / 2 pixels up, a negative offset when the
// picture is taller than the area. A height of 0 counts as 1. A degenerate aspect (0, negative,
// NaN) gives a degenerate but defined viewport.
Viewport LetterboxViewport(int32_t width, int32_t height, float aspect);

// The perspective projection of a vertical field of view in degrees: [0][0] = 1 / (t x aspect),
// [1][1] = 1 / t with t = tan(fovY / 2), [2][2] = -(far + near) / (far - near), [2][3] = -1,
// [3][2] = -2 x far x near / (far - near), every other entry 0.
glm::mat4 PerspectiveProjection(float fovYDegrees, float aspect, float zNear, float zFar);

// The 90-degree square projection of one cube face: PerspectiveProjection(90, 1, near, far).
glm::mat4 CubeFaceProjection(float zNear, float zFar);

// Both sides lie in 0 .. 10000.
bool ProjectionSizeIsSane(int32_t width, int32_t height) noexcept;
// Near and far are both 0 or more (a NaN is not).
bool NearFarAreValid(float zNear, float zFar) noexcept;

// The fatal forms of the two checks: "Sanity check failed on width/height {}/{}" and
// "Invalid znear/zfar of {}/{}".
void CheckProjectionSize(int32_t width, int32_t height);
void CheckNearFar(float zNear, float zFar);
