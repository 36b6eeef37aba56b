// The particles of an emitter as a pure function of its parameters and the beat: every particle
// streams from the source towards its own point of a disc around the target (inside the cone),
// bends under gravity and towards the axis, and loops from the source to the disc for as long as
// the beat lies in the active window.
//
//   ParticleCloud cloud;
//   if (ParticlesActive(params, beat)) {
//       cloud.Generate(params, beat, positions, attributes);  // the same beat, the same particles
//   }
//
// Particle k takes the draws 5k to 5k + 4 of an MT19937 seeded with params.seed, so the cloud is the
// same whatever was drawn before. Only the beat, the speeds and the bends change from frame to frame,
// so the cloud keeps what the draws give (directions, disc points) for its seed, and each particle's
// path for its seed and the source, target and angle, and works them out again only when those
// change: the result is the same, bit for bit, as drawing everything afresh.
//
// All arithmetic is in 32-bit floats. Degenerate parameters (source on the target, a top speed of
// 0, a cone axis along a particle's random direction) leave a particle without a finite place on
// its path: it stays parked at the source, as before it sets out, instead of reaching the GPU as
// a non-finite point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/node_effects/particle_emitter_params.h"

// The most particles one emitter draws. The count usually comes from a sync track, and a stray
// value there must not ask for gigabytes of particles.
inline constexpr uint64_t kMaxEmitterParticles = 1000000;

// The number of particles drawn: num_particles, at most kMaxEmitterParticles.
size_t ParticleCount(const ParticleEmitterParams& params);

// Whether the beat lies in [start_beat, end_beat].
bool ParticlesActive(const ParticleEmitterParams& params, float beat);

// A uniform value in [0, 1) from the top 24 bits of the generator's next output.
float ParticleRandom(std::mt19937& generator);

// std::fmod(travelled, length), the same value, without the library call for the usual case of a
// finite, non-negative distance a moderate number of path lengths long.
float PathRemainder(float travelled, float length) noexcept;

class ParticleCloud {
public:
    // Rewrites one position and one attribute vector per particle (the lists are resized, keeping
    // their storage when the count stays). Attribute x is the sprite's turn, 1.2 k + 0.2 beat
    // sin(1.2 k) for particle k; y the particle's fraction of its path, or exactly 1 while it still
    // waits at the source; z and w 0.
    void Generate(const ParticleEmitterParams& params, float beat, std::vector<glm::vec3>& positions,
                  std::vector<glm::vec4>& attributes);

private:
    // What particle k's five draws give, whatever the geometry.
    struct Draws {
        glm::vec3 direction;  // the random direction u that picks the disc's axes
        float cosDisc;        // cos and sin of the angle on the disc
        float sinDisc;
        float rootRadius;     // square root of the draw that scales the disc radius
        float speed;          // the speed draw, in [0, 1)
    };
    // Particle k's path for the current geometry, with what the frame loop reads of its draws.
    struct Course {
        glm::vec3 run;     // from the source to the particle's point of the disc
        float length;      // |run|
        glm::vec3 offset;  // the point of the disc from the target
        float speed;
    };

    void Draw(uint32_t seed, size_t count);
    void Shape(const ParticleEmitterParams& params, size_t count);

    std::mt19937 generator_;     // seeded with seed_, after the draws of draws_.size() particles
    bool seeded_ = false;
    uint32_t seed_ = 0;
    std::vector<Draws> draws_;   // valid for seed_
    std::vector<float> spins_;   // sin(1.2 k)
    std::vector<Course> courses_;
    // The geometry courses_ were worked out for, as bits (a NaN or -0 is a change like any other).
    uint32_t shapeSeed_ = 0;
    std::array<uint32_t, 7> shapeKey_{};
};

// Fatal unless the emitter's node gives exactly one world matrix.
void CheckEmitterMatrixCount(size_t count);
