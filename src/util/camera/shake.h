// Camera shake: a random offset inside a ball, drawn from the engine's own generator
// (platform::rand) so that one seed gives the same offsets on every platform.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

// A point inside the ball of that radius (radius above 0): each coordinate is a 32-bit number built
// from four draws of rand() % 255 (most significant byte first, x before y before z), mapped onto
// -radius .. radius; points outside the ball are drawn again.
glm::vec3 RandomPointInBall(float radius);

// Seeds the generator with the music position, then draws the offset when the radius is above 0
// (else the zero vector). The same position always gives the same offset.
glm::vec3 CameraShakeOffset(int32_t musicPosition, float radius);
