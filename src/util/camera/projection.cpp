/*
 * Computes viewports and projection matrices from plain numbers, and offers each size or depth
 * check both as a yes/no test and as a form that ends in ExitMsg. Both projections go through
 * ScaledProjection and differ only in their x and y scales.
 */
#include "util/camera/projection.h"

#include <cmath>

#include "util/float_to_int.h"
#include "util/log/exit_msg.h"

namespace {
constexpr int32_t kMaxProjectionSide = 10000;
constexpr float kPi = 3.14159265358979f;
}  // namespace

Viewport LetterboxViewport(int32_t width, int32_t height, float aspect) {
    const int64_t areaHeight = height == 0 ? 1 : height;
    // A 1000 x 700 area with aspect 2 gives a height of 500 and an offset of 100; with an area
    // height of 400 the offset is -50.
    const int32_t viewHeight = truncate_to_int(static_cast<float>(width) / aspect);
    // The difference of two 32-bit values is taken in 64 bits; half of it fits 32 bits again.
    const auto offset = static_cast<int32_t>((areaHeight - viewHeight) / 2);
    return Viewport{0, offset, width, viewHeight};
}

namespace {

glm::mat4 ScaledProjection(float xScale, float yScale, float zNear, float zFar) {
    glm::mat4 projection(0.0f);
    projection[0][0] = xScale;
    projection[1][1] = yScale;
    projection[2][2] = -(zFar + zNear) / (zFar - zNear);
    // The first index is the column, so this entry puts -z into w, and the later division by w
    // shrinks distant points.
    projection[2][3] = -1.0f;
    projection[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return projection;
}

}  // namespace

glm::mat4 PerspectiveProjection(float fovYDegrees, float aspect, float zNear, float zFar) {
    // Dividing by 360 instead of 180 halves the angle while converting it to radians: 90 degrees
    // becomes pi / 4.
    const float t = std::tan(fovYDegrees * kPi / 360.0f);
    return ScaledProjection(1.0f / (t * aspect), 1.0f / t, zNear, zFar);
}

// tan(45 degrees) is taken as exactly 1, so the face edges meet without a seam.
glm::mat4 CubeFaceProjection(float zNear, float zFar) { return ScaledProjection(1.0f, 1.0f, zNear, zFar); }

bool ProjectionSizeIsSane(int32_t width, int32_t height) noexcept {
    return width >= 0 && width <= kMaxProjectionSide && height >= 0 && height <= kMaxProjectionSide;
}

bool NearFarAreValid(float zNear, float zFar) noexcept { return zNear >= 0.0f && zFar >= 0.0f; }

void CheckProjectionSize(int32_t width, int32_t height) {
    if (!ProjectionSizeIsSane(width, height)) {
        ExitMsg(__FILE__, __LINE__, "Sanity check failed on width/height {}/{}", width, height);
    }
}

void CheckNearFar(float zNear, float zFar) {
    if (!NearFarAreValid(zNear, zFar)) {
        ExitMsg(__FILE__, __LINE__, "Invalid znear/zfar of {}/{}", zNear, zFar);
    }
}
