// The particles of an emitter as a pure function of its parameters and the beat: every particle
// streams from the source towards its own point of a disc around the target (inside the cone),
// bends under gravity and towards the axis, and loops from the source to the disc for as long as
// the beat lies in the active window.
//
//   std::mt19937 generator;
//   if (ParticlesActive(params, beat)) {
//       GenerateParticles(params, beat, generator, positions, attributes);  // re-seeds the generator
//   }
//
// All arithmetic is in 32-bit floats. Degenerate parameters (source on the target, a top speed of
// 0) give non-finite positions; nothing guards them.
#pragma once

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

// Re-seeds the generator with params.seed and rewrites one position and one attribute vector per
// particle (the lists are resized, keeping their storage when the count stays). Attribute x is the
// sprite's turn, 1.2 k + 0.2 beat sin(1.2 k) for particle k; y the particle's fraction of its path,
// or exactly 1 while it still waits at the source; z and w 0.
void GenerateParticles(const ParticleEmitterParams& params, float beat, std::mt19937& generator,
                       std::vector<glm::vec3>& positions, std::vector<glm::vec4>& attributes);

// Fatal unless the emitter's node gives exactly one world matrix.
void CheckEmitterMatrixCount(size_t count);
