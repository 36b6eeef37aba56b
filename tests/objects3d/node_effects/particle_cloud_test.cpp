// The particle emitter's cloud as a pure function of its parameters and the beat: the same beat
// gives the same particles, bit for bit as ever, however a cloud is reused; the active window,
// departures from the source, the paths' ranges, the bends and the particle cap.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "objects3d/node_effects/particle_cloud.h"
#include "support/fatal_exit.h"

namespace {

// Checks the cloud generator by plain calls, with no graphics context. A test sets up parameters,
// generates positions and attributes for a beat, and compares them with stored values, with
// hand-worked geometry or with a second cloud. The helper below builds a new ParticleCloud on each
// call, so it serves as the reference for clouds that are reused and may carry results over from
// an earlier draw. Some tests replay the seeded random draws or rely on a path of exactly 10
// units, so the order of the draws and the numbers in the straight stream must stay in step with
// them.
struct Cloud {
    // Both lists run in parallel: index k is the same particle in each.
    std::vector<glm::vec3> positions;
    // x is the sprite's turn and y the share of the path already run, where exactly 1 also marks a
    // particle that still waits at the source. z and w stay 0.
    std::vector<glm::vec4> attributes;
};

// A fresh cloud, which works out everything from the draws.
Cloud Generate(const ParticleEmitterParams& params, float beat) {
    // The generator is local, so nothing kept from an earlier draw can reach the result. The lists
    // belong to the caller and outlive it.
    ParticleCloud particles;
    Cloud cloud;
    particles.Generate(params, beat, cloud.positions, cloud.attributes);
    return cloud;
}

// A straight stream along +x (no cone), 10 long, speeds 1 to 2 per beat.
ParticleEmitterParams Straight() {
    ParticleEmitterParams params;
    params.target = {10.0f, 0.0f, 0.0f};
    // Without a cone each path has the same length of 10, so a test can turn a share of the path
    // into a distance by multiplying by 10.
    params.angle = 0.0f;
    params.vel_min = 1.0f;
    // The top speed also sets the waiting time: a particle of speed v leaves 10 / v - 10 / 2 beats
    // after the start, which is 0 beats for speed 2 and 5 beats for speed 1.
    params.vel_max = 2.0f;
    params.num_particles = 200;
    params.start_beat = 4.0f;
    return params;
}

// Draws beat 12.5, then 40, then 12.5 again with one generator. The last result must equal the
// first, so nothing may accumulate from draw to draw.
TEST(ParticleCloud, TheSameBeatGivesTheSameParticlesWhateverCameBetween) {
    ParticleEmitterParams params;
    params.num_particles = 500;
    ParticleCloud particles;
    Cloud first;
    particles.Generate(params, 12.5f, first.positions, first.attributes);
    Cloud other;
    particles.Generate(params, 40.0f, other.positions, other.attributes);
    // Taken after the lists have grown to 500 entries, so the next draw of the same count has no
    // reason to allocate again.
    const glm::vec3* storage = other.positions.data();
    particles.Generate(params, 12.5f, other.positions, other.attributes);
    EXPECT_EQ(other.positions, first.positions);
    EXPECT_EQ(other.attributes, first.attributes);
    EXPECT_EQ(other.positions.data(), storage);  // the same count reuses the lists

    params.seed = 7;  // another seed, another cloud
    EXPECT_NE(Generate(params, 12.5f).positions, first.positions);
}

// Particles as the engine has always drawn them, bit for bit: a rocket engine's exhaust, rising
// smoke and an oblique stream far into its window (hundreds of loops per path).
TEST(ParticleCloud, KeepsTheParticlesOfEachSeedBitForBit) {
    ParticleEmitterParams engine;
    engine.target = {0.0f, -90.0f, 0.0f};
    engine.vel_min = 3.5f;
    engine.vel_max = 29.5f;
    engine.num_particles = 1000;
    engine.gravity = 2.0f;
    engine.centering = 0.7f;
    engine.start_beat = 82.0f;
    engine.seed = 17575;
    ParticleEmitterParams smoke;
    smoke.source = {0.0f, 5.0f, 0.0f};
    smoke.target = {0.0f, 40.0f, 0.0f};
    smoke.angle = 35.0f;
    smoke.num_particles = 500;
    smoke.start_beat = 81.0f;
    smoke.gravity = 0.5f;
    ParticleEmitterParams tilted;
    tilted.source = {1.0f, 2.0f, 3.0f};
    tilted.target = {-7.0f, 9.0f, 4.5f};
    tilted.num_particles = 300;
    tilted.centering = 3.0f;
    // The set field of a case is an index into this list: 0 is the engine, 1 the smoke and 2 the
    // tilted stream.
    const ParticleEmitterParams* const sets[] = {&engine, &smoke, &tilted};
    // Hexadecimal floats name each value exactly, with no decimal rounding in between. The beat
    // 0x1.4cp+6f is 1.296875 * 64 = 83, one beat after the engine starts at 82, and 0x1.db2p+9f is
    // 950.25, far into the tilted stream's run.
    const struct {
        size_t set;
        float beat;
        // Index of the particle in the cloud. 299 is the last one of the smallest set, so a larger
        // index would not exist there.
        size_t k;
        glm::vec3 position;
        glm::vec2 attribute;
    } cases[] = {
        {0, 0x1.4cp+6f, 0, {0x0p+0f, 0x0p+0f, 0x0p+0f}, {0x0p+0f, 0x1p+0f}},
        {0, 0x1.4cp+6f, 1, {0x0p+0f, 0x0p+0f, 0x0p+0f}, {0x1.0abfe6p+4f, 0x1p+0f}},
        {0, 0x1.4cp+6f, 123, {0x1.e3c5ap-3f, -0x1.3875a8p+4f, 0x1.f5dap-3f}, {0x1.290524p+7f, 0x1.4c822p-3f}},
        {0, 0x1.4cp+6f, 299, {0x0p+0f, 0x0p+0f, 0x0p+0f}, {0x1.70f51ep+8f, 0x1p+0f}},
        {0, 0x1.e17ae2p+6f, 0, {0x1.50bd32p+7f, -0x1.14c594p+8f, -0x1.09db92p+7f}, {0x0p+0f, 0x1.faca0cp-1f}},
        {0, 0x1.e17ae2p+6f, 1, {-0x1.65793cp+3f, -0x1.fee25ap+6f, 0x1.3029aap+1f}, {0x1.7a34e2p+4f, 0x1.4d8472p-1f}},
        {0, 0x1.e17ae2p+6f, 7, {0x1.301b1cp-4f, -0x1.998298p+3f, -0x1.01674p+0f}, {0x1.cf93e4p+4f, 0x1.d64d72p-4f}},
        {0, 0x1.e17ae2p+6f, 123, {0x1.9b4fcap+6f, -0x1.c3c82ap+7f, 0x1.aaae9p+6f}, {0x1.29d6ecp+7f, 0x1.c54fccp-1f}},
        {0, 0x1.e17ae2p+6f, 299, {-0x1.798078p+3f, -0x1.455a4ap+7f, 0x1.52589ep+6f}, {0x1.7587e4p+8f, 0x1.755bc8p-1f}},
        {1, 0x1.7cp+6f, 0, {0x0p+0f, 0x1.4p+2f, 0x0p+0f}, {0x0p+0f, 0x1p+0f}},
        {1, 0x1.7cp+6f, 1, {-0x1.45421cp-1f, 0x1.3113bcp+3f, -0x1.c5c8a6p+0f}, {0x1.2e8a36p+4f, 0x1.10acaap-3f}},
        {1, 0x1.7cp+6f, 7, {0x1.5b4244p-2f, 0x1.ca2b54p+3f, -0x1.78ed62p+2f}, {0x1.8a32bp+4f, 0x1.244ep-2f}},
        {1, 0x1.7cp+6f, 123, {0x1.2eaf96p+2f, 0x1.96755ap+4f, -0x1.5ab3ccp+3f}, {0x1.29488p+7f, 0x1.5ebf4ep-1f}},
        {1, 0x1.7cp+6f, 299, {0x1.44390ep+1f, 0x1.2cf616p+4f, -0x1.541bcp+1f}, {0x1.726d12p+8f, 0x1.b6f11ep-2f}},
        {2, 0x1.db2p+9f, 0, {-0x1.7ba858p+2f, 0x1.32e30ap+3f, 0x1.2a6f62p+1f}, {0x0p+0f, 0x1.ddf3d6p-1f}},
        {2, 0x1.db2p+9f, 1, {-0x1.9449f8p+2f, 0x1.da34cp+2f, 0x1.63a1b8p+1f}, {0x1.64ab06p+7f, 0x1.aacad8p-1f}},
        {2, 0x1.db2p+9f, 7, {-0x1.a738f6p+2f, 0x1.11106ep+3f, 0x1.f20a8ep+0f}, {0x1.55a206p+7f, 0x1.d2b40ap-1f}},
        {2, 0x1.db2p+9f, 123, {-0x1.1f9954p-3f, 0x1.a98792p+1f, 0x1.641a02p+1f}, {0x1.3c099ap+7f, 0x1.411032p-3f}},
        {2, 0x1.db2p+9f, 299, {-0x1.a208f8p+2f, 0x1.322e2p+3f, 0x1.d29a64p+1f}, {0x1.db1744p+8f, 0x1.fb550ep-1f}},
    };
    ParticleCloud reused;  // one cloud through every case, as an emitter draws frame after frame
    Cloud cloud;
    for (const auto& c : cases) {
        reused.Generate(*sets[c.set], c.beat, cloud.positions, cloud.attributes);
        // The comparison has no tolerance, so even reordering a floating-point sum in the
        // generator can fail it. at() throws instead of reading past the end if a cloud comes out
        // too short.
        EXPECT_EQ(cloud.positions.at(c.k), c.position) << c.set << " " << c.beat << " " << c.k;
        // The cut to two components leaves out z and w, which the cone test checks.
        EXPECT_EQ(glm::vec2(cloud.attributes.at(c.k)), c.attribute) << c.set << " " << c.beat << " " << c.k;
    }
}

// What the cloud keeps between draws must follow every change of the parameters: each step of a
// run through them gives what a fresh cloud gives.
TEST(ParticleCloud, AReusedCloudFollowsEveryChangeOfItsParameters) {
    ParticleEmitterParams params;
    params.num_particles = 400;
    params.gravity = 3.0f;
    params.centering = 2.0f;
    // The edits pile up on one parameter set and are not undone, so their order matters: the count
    // goes 400, 150, 900, which makes the lists both shrink and grow. The first entry changes
    // nothing, so that step is a plain first draw. The last two set the angle to -0 and then 0,
    // which compare equal but differ in their bits.
    const std::function<void(ParticleEmitterParams&)> changes[] = {
        [](ParticleEmitterParams&) {},
        [](ParticleEmitterParams& p) { p.target.y += 1.0f; },
        [](ParticleEmitterParams& p) { p.source.z = -2.0f; },
        [](ParticleEmitterParams& p) { p.angle = 10.0f; },
        [](ParticleEmitterParams& p) { p.seed = 99; },
        [](ParticleEmitterParams& p) { p.num_particles = 150; },
        [](ParticleEmitterParams& p) { p.num_particles = 900; },
        [](ParticleEmitterParams& p) { p.seed = 324873; },
        [](ParticleEmitterParams& p) { p.vel_min = 2.0f, p.vel_max = 9.0f; },
        [](ParticleEmitterParams& p) { p.gravity = 0.0f, p.centering = 0.0f; },
        [](ParticleEmitterParams& p) { p.angle = -0.0f; },
        [](ParticleEmitterParams& p) { p.angle = 0.0f; },
    };
    ParticleCloud reused;
    Cloud cloud;
    float beat = 30.0f;
    for (size_t step = 0; step < std::size(changes); ++step) {
        changes[step](params);
        // The beat moves at every step, from 30.75 to 39 over the twelve steps, so a result kept
        // for the previous beat cannot pass either.
        beat += 0.75f;
        reused.Generate(params, beat, cloud.positions, cloud.attributes);
        // Same parameters and beat, but with no history. Any difference means that the reused
        // generator kept something it should have worked out again.
        const Cloud fresh = Generate(params, beat);
        EXPECT_EQ(cloud.positions, fresh.positions) << step;
        EXPECT_EQ(cloud.attributes, fresh.attributes) << step;
    }
}

// PathRemainder must agree with std::fmod to the last bit, including the sign of zero, infinite
// arguments and very large quotients. For example 10 and 3 give 1, and -0 and 3 give -0.
TEST(ParticleCloud, PathRemainderIsTheLibraryRemainder) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair is the distance followed by the length. The last two lie just below and just above
    // 2^29, the first of them with a divisor just over one half, so the quotient is near 2^30.
    const float cases[][2] = {
        {10.0f, 3.0f},  {9.0f, 3.0f},         {3.0f, 3.0f},     {2.9999998f, 3.0f}, {0.0f, 3.0f},  {-0.0f, 3.0f},
        {-7.5f, 2.0f},  {7.5f, -2.0f},        {1e-30f, 1e-38f}, {1e20f, 3.3f},      {1e9f, 0.7f},  {123.456f, 0.1f},
        {5.0f, 0.0f},   {inf, 2.0f},          {2.0f, inf},      {nan, 2.0f},        {2.0f, nan},   {16777215.0f, 1.5f},
        {0x1.fffffep+28f, 0x1.000002p-1f},    {0x1.000002p+29f, 1.0f},
    };
    for (const auto& c : cases) {
        const float expected = std::fmod(c[0], c[1]);
        const float got = PathRemainder(c[0], c[1]);
        // NaN gets its own branch because its bit pattern is not fixed. It is expected for a zero
        // divisor, an infinite distance or a NaN argument.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << c[0] << " " << c[1];
        } else {
            // Comparing the bits tells -0 from 0, which a comparison of the floats would treat as
            // equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(expected)) << c[0] << " " << c[1];
        }
    }
    // Distances and lengths as the emitter meets them, from a few path lengths to thousands.
    std::mt19937 draws(5);
    for (int i = 0; i < 100000; ++i) {
        // The added 0.01 keeps the length away from zero, where the remainder would be NaN.
        const float length = 0.01f + 200.0f * ParticleRandom(draws);
        // Scales a draw by a power of two with an exponent from -10 to 29. The cast to int comes
        // before the subtraction because the random value is unsigned and would wrap below zero.
        const float travelled = std::ldexp(ParticleRandom(draws), static_cast<int>(draws() % 40) - 10);
        // An assertion, so the loop stops at the first mismatch instead of reporting up to 100000
        // of them.
        ASSERT_EQ(std::bit_cast<uint32_t>(PathRemainder(travelled, length)),
                  std::bit_cast<uint32_t>(std::fmod(travelled, length)))
            << travelled << " " << length;
    }
}

// The window is a closed interval: with 2 to 5 both ends count as active, while 1.999 and 5.001 do
// not. Only the predicate is tested here; the emitter's own test checks that nothing is drawn
// outside the window.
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
        // The lowest speed plus the draw times the speed range, which is 2 - 1 = 1 here.
        const float speed = 1.0f + ParticleRandom(draws);
        // A speed of 1.6 needs 10 / 1.6 = 6.25 beats for its path, so that particle leaves at 4 +
        // 6.25 - 5 = 5.25.
        const float leaves = params.start_beat + 10.0f / speed - 5.0f;
        const Cloud before = Generate(params, leaves - 0.02f);
        EXPECT_EQ(before.attributes[k].y, 1.0f) << k;
        EXPECT_EQ(before.positions[k], params.source);
        const Cloud after = Generate(params, leaves + 0.02f);
        EXPECT_GT(after.attributes[k].y, 0.0f) << k;
        // In 0.02 beats even the top speed of 2 covers only 0.04 of the 10 units, a share of
        // 0.004, so 0.01 leaves room for rounding.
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
    // The cone's radius grows with the distance from the source: the slope is about 0.466, so a
    // particle 10 units along may be up to 4.66 units off the axis.
    const float slope = std::tan(glm::radians(25.0f));
    size_t moving = 0;
    for (size_t k = 0; k < cloud.positions.size(); ++k) {
        const glm::vec3 local = cloud.positions[k] - params.source;
        // The path runs along -x, so the sign is turned to make the distance from the source
        // positive.
        const float along = -local.x;
        const float across = std::sqrt(local.y * local.y + local.z * local.z);
        const glm::vec4& attribute = cloud.attributes[k];
        EXPECT_GE(attribute.y, 0.0f);
        EXPECT_LE(attribute.y, 1.0f);
        // A share of exactly 1 is a waiting particle. It sits at the source and would meet all the
        // cone limits without showing anything.
        if (attribute.y < 1.0f) ++moving;
        EXPECT_GE(along, -1e-4f);
        EXPECT_LE(along, 15.0f + 1e-3f);
        EXPECT_LE(across, along * slope + 1e-3f);
        const float turn = 1.2f * static_cast<float>(k);
        // The turn starts at 1.2 per index and swings with the beat. For particle 1 at beat 30 it
        // is 1.2 + 6 * sin(1.2), about 6.79.
        EXPECT_FLOAT_EQ(attribute.x, turn + 0.2f * beat * std::sin(turn));
        EXPECT_EQ(attribute.z, 0.0f);
        EXPECT_EQ(attribute.w, 0.0f);
    }
    // Guards against a test that passes because the particles are all parked at the source.
    EXPECT_GT(moving, 1500u);  // by beat 30 nearly every particle is on its way
}

TEST(ParticleCloud, GravityBendsDownByTheSquareOfTheDistanceRun) {
    ParticleEmitterParams params = Straight();
    // Beat 9 is 5 beats after the start, the moment at which even a particle of speed 1 leaves,
    // since 10 / 1 - 5 = 5.
    const Cloud straight = Generate(params, 9.0f);
    params.gravity = 100.0f;  // a bend of f^2
    const Cloud bent = Generate(params, 9.0f);
    size_t moving = 0;
    for (size_t k = 0; k < straight.positions.size(); ++k) {
        // A waiting particle also has the share 1, which the next step would misread as a full run
        // of 10 units.
        if (straight.attributes[k].y >= 1.0f) continue;
        ++moving;
        const float run = straight.attributes[k].y * 10.0f;
        // Gravity may touch y only, so x and z have to match exactly, without a tolerance.
        EXPECT_EQ(bent.positions[k].x, straight.positions[k].x);
        EXPECT_EQ(bent.positions[k].z, straight.positions[k].z);
        // After a run of 5 units the particle hangs 25 lower. The tolerance grows with the bend,
        // from 0.001 near the source to about 0.1 for a bend of 100.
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
        // The distance from the x axis, along which this stream runs. Both clouds share seed and
        // beat, so the two sums cover the same particles.
        looseSpread += glm::length(glm::vec2(loose.positions[k].y, loose.positions[k].z));
        pulledSpread += glm::length(glm::vec2(pulled.positions[k].y, pulled.positions[k].z));
    }
    // Compares sums, so a single particle may drift out, but the total spread has to fall by more
    // than a fifth.
    EXPECT_LT(pulledSpread, looseSpread * 0.8f);
}

TEST(ParticleCloud, TheParticleCountIsCapped) {
    ParticleEmitterParams params;
    const struct {
        // The request is 64 bits wide. The largest value would expose a conversion to a narrower
        // type made before the cap is applied.
        uint64_t requested;
        size_t drawn;
    } cases[] = {{0, 0}, {15000, 15000}, {kMaxEmitterParticles, kMaxEmitterParticles},
                 {kMaxEmitterParticles + 1, kMaxEmitterParticles}, {UINT64_MAX, kMaxEmitterParticles}};
    for (const auto& c : cases) {
        params.num_particles = c.requested;
        EXPECT_EQ(ParticleCount(params), c.drawn) << c.requested;
    }
    params.num_particles = 0;
    // No particles is a valid request and gives empty lists.
    EXPECT_TRUE(Generate(params, 3.0f).positions.empty());
}

// These cases lead to divisions by a zero path length or a zero speed. Positions and shares must
// still be finite, and a particle with the share 1 must sit exactly at the source.
TEST(ParticleCloud, DegenerateParametersParkTheParticlesAtTheSource) {
    const auto sourceOnTarget = [](ParticleEmitterParams& p) { p.target = p.source; };
    const auto sourceOnTargetInACone = [](ParticleEmitterParams& p) {
        p.target = p.source;
        p.angle = 25.0f;
    };
    const auto noSpeedAtAll = [](ParticleEmitterParams& p) { p.vel_min = p.vel_max = 0.0f; };
    const auto noTopSpeed = [](ParticleEmitterParams& p) { p.vel_max = 0.0f; };  // the slowest still moves
    const std::function<void(ParticleEmitterParams&)> cases[] = {sourceOnTarget, sourceOnTargetInACone, noSpeedAtAll,
                                                                 noTopSpeed};
    for (size_t index = 0; index < std::size(cases); ++index) {
        ParticleEmitterParams params = Straight();
        params.source = {1.0f, 2.0f, 3.0f};
        // Applied after the source is set, because two of the cases copy the source into the
        // target. The other way round the path would not have zero length.
        cases[index](params);
        ParticleCloud reused;
        Cloud cloud;
        // The start of the window, a beat shortly after it and one far beyond, here 4, 7 and 44.
        for (const float beat : {params.start_beat, params.start_beat + 3.0f, params.start_beat + 40.0f}) {
            // A reused cloud first holds finite particles, which must not stay behind.
            reused.Generate(Straight(), beat, cloud.positions, cloud.attributes);
            reused.Generate(params, beat, cloud.positions, cloud.attributes);
            ASSERT_EQ(cloud.positions.size(), params.num_particles);
            for (size_t k = 0; k < cloud.positions.size(); ++k) {
                const glm::vec3& position = cloud.positions[k];
                ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
                    << "case " << index << " beat " << beat << " particle " << k;
                ASSERT_TRUE(std::isfinite(cloud.attributes[k].y)) << "case " << index << " particle " << k;
                if (cloud.attributes[k].y == 1.0f) {
                    EXPECT_EQ(position, params.source);
                }
            }
        }
    }
}

// The check ends the process, so each failing count runs in a child process that has to exit with
// code 1. EXPECT_EXIT matches its pattern against stderr, which is why stdout is sent there. The
// DeathTest suffix makes GoogleTest run this suite ahead of the others.
TEST(ParticleCloudDeathTest, AnEmitterNeedsExactlyOneWorldMatrix) {
    // A count of one has to return normally; otherwise the test program itself would end here.
    CheckEmitterMatrixCount(1);
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckEmitterMatrixCount(2); }), testing::ExitedWithCode(1),
                "Particle Emitter only supports exactly one transformation matrix currently, got 2");
    EXPECT_EXIT(DieWithStdoutOnStderr([] { CheckEmitterMatrixCount(0); }), testing::ExitedWithCode(1), "got 0");
}

}  // namespace
