// The particle emitter's cloud as a pure function of its parameters and the beat: the same beat
// gives the same particles, the active window, departures from the source, the paths' ranges, the
// bends and the particle cap.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "objects3d/node_effects/particle_cloud.h"
#include "support/fatal_exit.h"

namespace {

struct Cloud {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> attributes;
};

Cloud Generate(const ParticleEmitterParams& params, float beat) {
    std::mt19937 generator;
    Cloud cloud;
    GenerateParticles(params, beat, generator, cloud.positions, cloud.attributes);
    return cloud;
}

// A straight stream along +x (no cone), 10 long, speeds 1 to 2 per beat.
ParticleEmitterParams Straight() {
    ParticleEmitterParams params;
    params.target = {10.0f, 0.0f, 0.0f};
    params.angle = 0.0f;
    params.vel_min = 1.0f;
    params.vel_max = 2.0f;
    params.num_particles = 200;
    params.start_beat = 4.0f;
    return params;
}

TEST(ParticleCloud, TheSameBeatGivesTheSameParticlesWhateverCameBetween) {
    ParticleEmitterParams params;
    params.num_particles = 500;
    std::mt19937 generator;
    Cloud first;
    GenerateParticles(params, 12.5f, generator, first.positions, first.attributes);
    Cloud other;
    GenerateParticles(params, 40.0f, generator, other.positions, other.attributes);
    for (int i = 0; i < 1000; ++i) generator();
    const glm::vec3* storage = other.positions.data();
    GenerateParticles(params, 12.5f, generator, other.positions, other.attributes);
    EXPECT_EQ(other.positions, first.positions);
    EXPECT_EQ(other.attributes, first.attributes);
    EXPECT_EQ(other.positions.data(), storage);  // the same count reuses the lists

    params.seed = 7;  // another seed, another cloud
    EXPECT_NE(Generate(params, 12.5f).positions, first.positions);
}

TEST(ParticleCloud, TheActiveWindowIncludesBothEnds) {
    ParticleEmitterParams params;
    params.start_beat = 2.0f;
    params.end_beat = 5.0f;
    const struct {
        float beat;
        bool active;
    } cases[] = {{2.0f, true}, {5.0f, true}, {3.0f, true}, {1.999f, false}, {5.001f, false}, {-1.0f, false}};
    for (const auto& c : cases) EXPECT_EQ(ParticlesActive(params, c.beat), c.active) << c.beat;
}

TEST(ParticleCloud, AParticleLeavesTheSourceOnceItHasHadTimeToRunItsPath) {
    const ParticleEmitterParams params = Straight();
    // At the start of the window every particle slower than the top speed waits at the source.
    for (const glm::vec4& attribute : Generate(params, params.start_beat).attributes) EXPECT_EQ(attribute.y, 1.0f);

    // Particle k's speed is its fifth draw; with no cone every path is 10 long, so it leaves once
    // beat - start reaches 10 / v - 10 / 2.
    std::mt19937 draws(params.seed);
    for (int k = 0; k < 20; ++k) {
        for (int skip = 0; skip < 4; ++skip) ParticleRandom(draws);
        const float speed = 1.0f + ParticleRandom(draws);
        const float leaves = params.start_beat + 10.0f / speed - 5.0f;
        const Cloud before = Generate(params, leaves - 0.02f);
        EXPECT_EQ(before.attributes[k].y, 1.0f) << k;
        EXPECT_EQ(before.positions[k], params.source);
        const Cloud after = Generate(params, leaves + 0.02f);
        EXPECT_GT(after.attributes[k].y, 0.0f) << k;
        EXPECT_LT(after.attributes[k].y, 0.01f) << k;
        EXPECT_NEAR(after.positions[k].x, 10.0f * after.attributes[k].y, 1e-4f);
    }
}

TEST(ParticleCloud, ParticlesStayInTheConeBetweenSourceAndDisc) {
    ParticleEmitterParams params;  // 15 long along -x, 25 degrees
    params.source = {1.0f, 2.0f, 3.0f};
    params.target = params.source + glm::vec3(-15.0f, 0.0f, 0.0f);
    params.num_particles = 2000;
    const float beat = 30.0f;
    const Cloud cloud = Generate(params, beat);
    ASSERT_EQ(cloud.positions.size(), 2000u);
    const float slope = std::tan(glm::radians(25.0f));
    size_t moving = 0;
    for (size_t k = 0; k < cloud.positions.size(); ++k) {
        const glm::vec3 local = cloud.positions[k] - params.source;
        const float along = -local.x;
        const float across = std::sqrt(local.y * local.y + local.z * local.z);
        const glm::vec4& attribute = cloud.attributes[k];
        EXPECT_GE(attribute.y, 0.0f);
        EXPECT_LE(attribute.y, 1.0f);
        if (attribute.y < 1.0f) ++moving;
        EXPECT_GE(along, -1e-4f);
        EXPECT_LE(along, 15.0f + 1e-3f);
        EXPECT_LE(across, along * slope + 1e-3f);
        const float turn = 1.2f * static_cast<float>(k);
        EXPECT_FLOAT_EQ(attribute.x, turn + 0.2f * beat * std::sin(turn));
        EXPECT_EQ(attribute.z, 0.0f);
        EXPECT_EQ(attribute.w, 0.0f);
    }
    EXPECT_GT(moving, 1500u);  // by beat 30 nearly every particle is on its way
}

TEST(ParticleCloud, GravityBendsDownByTheSquareOfTheDistanceRun) {
    ParticleEmitterParams params = Straight();
    const Cloud straight = Generate(params, 9.0f);
    params.gravity = 100.0f;  // a bend of f^2
    const Cloud bent = Generate(params, 9.0f);
    size_t moving = 0;
    for (size_t k = 0; k < straight.positions.size(); ++k) {
        if (straight.attributes[k].y >= 1.0f) continue;
        ++moving;
        const float run = straight.attributes[k].y * 10.0f;
        EXPECT_EQ(bent.positions[k].x, straight.positions[k].x);
        EXPECT_EQ(bent.positions[k].z, straight.positions[k].z);
        EXPECT_NEAR(bent.positions[k].y, straight.positions[k].y - run * run, 1e-3f * (1.0f + run * run));
    }
    EXPECT_GT(moving, 10u);
}

TEST(ParticleCloud, CenteringPullsParticlesTowardsTheAxis) {
    ParticleEmitterParams params;
    params.num_particles = 300;
    const Cloud loose = Generate(params, 20.0f);
    params.centering = 4.0f;  // pulls in without overshooting the axis on a path of 15
    const Cloud pulled = Generate(params, 20.0f);
    float looseSpread = 0.0f;
    float pulledSpread = 0.0f;
    for (size_t k = 0; k < loose.positions.size(); ++k) {
        looseSpread += glm::length(glm::vec2(loose.positions[k].y, loose.positions[k].z));
        pulledSpread += glm::length(glm::vec2(pulled.positions[k].y, pulled.positions[k].z));
    }
    EXPECT_LT(pulledSpread, looseSpread * 0.8f);
}

TEST(ParticleCloud, TheParticleCountIsCapped) {
    ParticleEmitterParams params;
    const struct {
        uint64_t requested;
        size_t drawn;
    } cases[] = {{0, 0}, {15000, 15000}, {kMaxEmitterParticles, kMaxEmitterParticles},
                 {kMaxEmitterParticles + 1, kMaxEmitterParticles}, {UINT64_MAX, kMaxEmitterParticles}};
    for (const auto& c : cases) {
        params.num_particles = c.requested;
        EXPECT_EQ(ParticleCount(params), c.drawn) << c.requested;
    }
    params.num_particles = 0;
    EXPECT_TRUE(Generate(params, 3.0f).positions.empty());
}

TEST(ParticleCloudDeathTest, AnEmitterNeedsExactlyOneWorldMatrix) {
    CheckEmitterMatrixCount(1);
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckEmitterMatrixCount(2); }), testing::ExitedWithCode(1),
                "Particle Emitter only supports exactly one transformation matrix currently, got 2");
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckEmitterMatrixCount(0); }), testing::ExitedWithCode(1), "got 0");
}

}  // namespace
