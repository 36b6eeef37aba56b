#include "objects3d/node_effects/particle_cloud.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/geometric.hpp>

#include "util/growing_list.h"
#include "util/log/exit_msg.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesToRadians = 0.017453292f;

// Below this many path lengths a quotient times a float length is exact in a double.
constexpr double kExactQuotients = 536870912.0;  // 2^29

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

float PathRemainder(float travelled, float length) noexcept {
    // The remainder of a float division is a float, so when the quotient q is right, travelled - q
    // length in doubles (q length exact below 2^29 lengths) is that float exactly. The rounded
    // division may give one too many, never one too few. Zeros keep their sign through std::fmod.
    const double s = travelled;
    const double l = length;
    if (!(s > 0.0) || !(l > 0.0) || !(s < l * kExactQuotients) || !std::isfinite(l)) {
        return std::fmod(travelled, length);
    }
    const double q = std::floor(s / l);
    double r = s - q * l;
    if (r < 0.0) r += l;
    return static_cast<float>(r);
}

void ParticleCloud::Draw(uint32_t seed, size_t count) {
    if (!seeded_ || seed != seed_) {
        generator_.seed(seed);
        seeded_ = true;
        seed_ = seed;
        draws_.clear();
    }
    // Room grows by doubling, as for the other lists of the cloud: a count that climbs with its
    // track costs a few allocations, not one a frame.
    if (count > draws_.capacity()) draws_.reserve(std::max(count, 2 * draws_.capacity()));
    while (draws_.size() < count) {
        // The draws in their fixed order: direction (two), disc angle, disc radius, speed.
        const float a = kTwoPi * ParticleRandom(generator_);
        const float c = 2.0f * ParticleRandom(generator_) - 1.0f;
        const float b = kTwoPi * ParticleRandom(generator_);
        const float rootRadius = std::sqrt(ParticleRandom(generator_));
        const float speed = ParticleRandom(generator_);
        draws_.push_back({glm::vec3(std::sin(a) * std::cos(c), std::sin(a) * std::sin(c), std::cos(a)), std::cos(b),
                          std::sin(b), rootRadius, speed});
    }
    spins_.reserve(count);
    while (spins_.size() < count) spins_.push_back(std::sin(1.2f * static_cast<float>(spins_.size())));
}

void ParticleCloud::Shape(const ParticleEmitterParams& params, size_t count) {
    const std::array<uint32_t, 7> key = {
        std::bit_cast<uint32_t>(params.source.x), std::bit_cast<uint32_t>(params.source.y),
        std::bit_cast<uint32_t>(params.source.z), std::bit_cast<uint32_t>(params.target.x),
        std::bit_cast<uint32_t>(params.target.y), std::bit_cast<uint32_t>(params.target.z),
        std::bit_cast<uint32_t>(params.angle)};
    if (shapeSeed_ != seed_ || key != shapeKey_) {
        shapeSeed_ = seed_;
        shapeKey_ = key;
        courses_.clear();
    }
    if (courses_.size() >= count) return;

    const glm::vec3 path = params.target - params.source;
    const float length = glm::length(path);
    const glm::vec3 axis = path / length;
    const float radius = length * std::tan(params.angle * kDegreesToRadians);
    courses_.reserve(count);
    while (courses_.size() < count) {
        const Draws& draws = draws_[courses_.size()];
        const glm::vec3 e1 = glm::normalize(glm::cross(axis, draws.direction));
        const glm::vec3 e2 = glm::cross(axis, e1);
        const float rho = radius * draws.rootRadius;
        const glm::vec3 offset = rho * (draws.cosDisc * e1 + draws.sinDisc * e2);
        const glm::vec3 run = params.target + offset - params.source;
        courses_.push_back({run, glm::length(run), offset, draws.speed});
    }
}

void ParticleCloud::Generate(const ParticleEmitterParams& params, float beat, std::vector<glm::vec3>& positions,
                             std::vector<glm::vec4>& attributes) {
    const size_t count = ParticleCount(params);
    // A count the tracks raise past any before takes more room, once.
    const GrowthWatch watch(positions, "particles of a cloud");
    positions.resize(count);
    attributes.resize(count);
    Draw(params.seed, count);
    Shape(params, count);

    const float length = glm::length(params.target - params.source);
    const float time = length / params.vel_max + (beat - params.start_beat);
    const float gravity = params.gravity * 0.01f;
    const float centering = params.centering * 0.001f;
    const float spread = params.vel_max - params.vel_min;
    const float swing = 0.2f * beat;

    for (size_t k = 0; k < count; ++k) {
        const Course& course = courses_[k];
        const float travelled = (params.vel_min + spread * course.speed) * time;
        glm::vec3& position = positions[k];
        glm::vec4& attribute = attributes[k];
        bool onItsWay = travelled / course.length >= 1.0f;
        if (onItsWay) {
            const float f = PathRemainder(travelled, course.length);
            const float bend = f * f;
            position = params.source + course.run * (f / course.length);
            position.x -= centering * course.offset.x * bend;
            position.y -= gravity * bend + centering * course.offset.y * bend;
            position.z -= centering * course.offset.z * bend;
            attribute.y = f / course.length;
            onItsWay = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
                       std::isfinite(attribute.y);
        }
        if (!onItsWay) {
            position = params.source;  // not on its way yet, or with no finite place on its path
            attribute.y = 1.0f;
        }
        attribute.x = 1.2f * static_cast<float>(k) + swing * spins_[k];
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
