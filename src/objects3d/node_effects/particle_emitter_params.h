// ParticleEmitterParams: the parameter block of a particle emitter, which scenes read, change and
// hand back to the emitter (usually every frame, from their sync tracks).
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

struct ParticleEmitterParams {
    glm::vec3 source{0.0f, 0.0f, 0.0f};    // emission point, node space
    glm::vec3 target{-15.0f, 0.0f, 0.0f};  // centre of the target disc, node space
    float angle = 25.0f;                   // cone half-angle, degrees
    float vel_min = 0.1f;                  // speeds in units per beat
    float vel_max = 3.5f;
    uint64_t num_particles = 15000;        // capped at kMaxEmitterParticles when drawn
    float size = 1.0f;                     // sprite size ("Size")
    std::string texture = "data/effects/particle_emitter/smoke_particle_transparent.png";
    float start_beat = 0.0f;               // active window, both ends inclusive
    float end_beat = 99999.0f;
    float alpha = 0.1f;                    // overall opacity ("GlobalAlpha")
    bool additive = true;                  // additive blending, else alpha blending
    float gravity = 0.0f;                  // downward bend (x 0.01)
    float centering = 0.0f;                // bend towards the axis (x 0.001)
    uint32_t seed = 324873;                // generator seed, used at every draw
};
