// What the tunnel program gets every frame: its uniforms from the "hypno" tracks and the view
// size. The tunnel's time is a track, not the music clock.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_tracks.h"

class Music;

struct HypnoUniforms {
    glm::vec2 resolution{0.0f};
    float time = 0.0f;
    float numRings = 0.0f;
    glm::vec4 spirality{0.0f};
    float ringStrength = 0.0f;
    float glowStrength = 0.0f;
    glm::vec3 shapes{0.0f};
    glm::vec3 colStart{0.0f};
    glm::vec3 colEnd{0.0f};
    float colMix = 0.0f;
    float ringRadius = 0.0f;
    float ringDistance = 0.0f;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{0.0f};
    glm::vec2 rotate{0.0f};  // radians
};

// The 26 tracks in opening order.
const std::vector<SceneTrack>& hypno_tracks();

// The uniforms for a view of that size from the tracks' current values.
HypnoUniforms hypno_uniforms(const Music& music, int32_t width, int32_t height);

// The orthographic projection of the unit square (left 0, right 1, bottom 0, top 1, near -1, far 1).
const glm::mat4& hypno_projection();
