// Camera shake: a random offset inside a ball, drawn from the engine's own generator
// (platform::rand) so that one seed gives the same offsets on every platform.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

// A point inside the unit ball: each coordinate is a 32-bit number built from four draws of
// rand() % 255 (most significant byte first, x before y before z), mapped onto -1 .. 1; points
// outside the ball are drawn again.
glm::vec3 RandomPointInUnitBall();

// Seeds the generator with the music position, then draws the offset: a point of the unit ball
// scaled by the radius, so that any finite radius costs the same few draws. A radius that is not
// above 0, or not finite, gives the zero vector. The same position always gives the same offset.
glm::vec3 CameraShakeOffset(int32_t musicPosition, float radius);
