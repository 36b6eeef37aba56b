// The ball grid: one placement matrix and one colour per ball of a three-dimensional grid. Column
// positions follow a power law per axis, ball sizes grow linearly along each axis, a running
// rotation (carried on from ball to ball in loop order) twists the grid progressively, and the
// colour blends between two colours by the ball's index sum over the sum of the counts.
//
//   build_ball_grid(ball_grid_from_tracks(music), matrices, colours);
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_tracks.h"

class Music;

struct BallGridSettings {
    glm::vec3 position{0.0f};
    glm::vec3 count{5.0f};
    glm::vec3 distance{2.0f};
    glm::vec3 distanceExponent{1.0f};
    glm::vec3 size{1.0f};
    float sizeMul = 1.0f;  // growth per ball step: (sizeMul - 1) x 0.01
    glm::vec4 colour1{0.2f, 1.0f, 0.5f, 0.5f};  // hue, saturation, lightness, alpha
    glm::vec4 colour2{0.7f, 1.0f, 0.5f, 0.5f};
    glm::vec3 rotation{0.0f};  // per step about each axis, x 0.1 radians
};

// The 27 tracks in opening order.
const std::vector<SceneTrack>& ball_grid_tracks();

// A float counter stops growing at 2^24, so a huge count would never end the loop: each axis
// holds at most this many balls.
inline constexpr int32_t kMaxBallsPerAxis = 1024;

// The balls along an axis for a count track: the whole numbers from 0 below the count (2.5 gives
// 3), none for 0, negative or NaN counts, at most kMaxBallsPerAxis.
int32_t ball_grid_axis_count(float count);

// Replaces the two lists' contents (their storage is kept) by one entry per ball, x outermost.
void build_ball_grid(const BallGridSettings& grid, std::vector<glm::mat4>& matrices, std::vector<glm::vec4>& colours);

BallGridSettings ball_grid_from_tracks(const Music& music);
