#include "objects3d/node_effects/particle_cloud.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "util/log/exit_msg.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

size_t ParticleCount(const ParticleEmitterParams& params) {
    return static_cast<size_t>(std::min(params.num_particles, kMaxEmitterParticles));
}

bool ParticlesActive(const ParticleEmitterParams& params, float beat) {
    return beat >= params.start_beat && beat <= params.end_beat;
}

float ParticleRandom(std::mt19937& generator) {
    return static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f);
}

void GenerateParticles(const ParticleEmitterParams& params, float beat, std::mt19937& generator,
                       std::vector<glm::vec3>& positions, std::vector<glm::vec4>& attributes) {
    generator.seed(params.seed);
    const size_t count = ParticleCount(params);
    positions.resize(count);
    attributes.resize(count);

    const glm::vec3 path = params.target - params.source;
    const float length = glm::length(path);
    const glm::vec3 axis = path / length;
    const float radius = length * std::tan(params.angle * kDegreesToRadians);
    const float time = length / params.vel_max + (beat - params.start_beat);
    const float gravity = params.gravity * 0.01f;
    const float centering = params.centering * 0.001f;

    for (size_t k = 0; k < count; ++k) {
        // The draws in their fixed order: direction (two), disc angle, disc radius, speed.
        const float a = kTwoPi * ParticleRandom(generator);
        const float c = 2.0f * ParticleRandom(generator) - 1.0f;
        const glm::vec3 random(std::sin(a) * std::cos(c), std::sin(a) * std::sin(c), std::cos(a));
        const glm::vec3 e1 = glm::normalize(glm::cross(axis, random));
        const glm::vec3 e2 = glm::cross(axis, e1);
        const float b = kTwoPi * ParticleRandom(generator);
        const float rho = radius * std::sqrt(ParticleRandom(generator));
        const glm::vec3 offset = rho * (std::cos(b) * e1 + std::sin(b) * e2);

        const glm::vec3 run = params.target + offset - params.source;
        const float runLength = glm::length(run);
        const float travelled = (params.vel_min + (params.vel_max - params.vel_min) * ParticleRandom(generator)) * time;

        glm::vec3& position = positions[k];
        glm::vec4& attribute = attributes[k];
        if (travelled / runLength >= 1.0f) {
            const float f = std::fmod(travelled, runLength);
            const float bend = f * f;
            position = params.source + run * (f / runLength);
            position.x -= centering * offset.x * bend;
            position.y -= gravity * bend + centering * offset.y * bend;
            position.z -= centering * offset.z * bend;
            attribute.y = f / runLength;
        } else {
            position = params.source;  // not on its way yet
            attribute.y = 1.0f;
        }
        const float turn = 1.2f * static_cast<float>(k);
        attribute.x = turn + 0.2f * beat * std::sin(turn);
        attribute.z = 0.0f;
        attribute.w = 0.0f;
    }
}

void CheckEmitterMatrixCount(size_t count) {
    if (count != 1) {
        ExitMsg(__FILE__, __LINE__, "Particle Emitter only supports exactly one transformation matrix currently, got {}",
                count);
    }
}
