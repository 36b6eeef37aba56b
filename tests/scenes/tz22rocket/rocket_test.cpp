// The rocket scenes' pure parts: part and nozzle names, part poses, the emitter sets' start blocks
// and their per-frame track values, and the separation scene's Earth and cloud poses.
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "scenes/point_expectations.h"
#include "scenes/tz22knarrseparation/tz22knarrseparation.h"
#include "scenes/tz22rocket/rocket_emitters.h"
#include "scenes/tz22rocket/rocket_parts.h"

namespace {

// Index 0 is the whole rocket, which carries the bare name and has no nozzle, so nozzle indices
// run from 1 to 4 and part indices from 0 to 4. Anything outside throws instead of giving a name
// that matches no node.
TEST(RocketParts, PartsAndNozzlesAreNamedAfterTheRocket) {
    EXPECT_EQ(rocketPartName("JK3", 0), "JK3");
    EXPECT_EQ(rocketPartName("JK3", 1), "JK3-Jotun Baked");
    EXPECT_EQ(rocketPartName("JK3", 2), "JK3-Knarr-3 Baked");
    EXPECT_EQ(rocketPartName("JK3", 3), "JK3-Rocket Baked");
    EXPECT_EQ(rocketPartName("JK3", 4), "JK3-Rocket Baked.001");
    EXPECT_EQ(rocketNozzleName("JK3", 1), "JK3-Jotun Nozzle Exhaust Source Baked");
    EXPECT_EQ(rocketNozzleName("JK3", 2), "JK3-Nozzle Exhaust Knarr-3 Baked");
    EXPECT_EQ(rocketNozzleName("JK3", 3), "JK3-Nozzle Exhaust Source");
    EXPECT_EQ(rocketNozzleName("JK3", 4), "JK3-Nozzle Exhaust Source-1");
    EXPECT_THROW(rocketNozzleName("JK3", 0), std::out_of_range);
    EXPECT_THROW(rocketPartName("JK3", 5), std::out_of_range);
}

TEST(RocketParts, BoostersSitOneUnitLowAtRestAndFallAwayMirrored) {
    // The start pose is moved to x = -3 to show that the booster's motion is added to where it
    // already stands.
    const glm::mat4 start = glm::translate(glm::mat4(1.0f), glm::vec3(-3.0f, 0.0f, 0.0f));
    // At rest: -(0 + 1)^3 = -1 along the booster's own y.
    expectNear(placed(boosterPose(start, 0.0f, kLeftBooster), glm::vec3(0.0f)), {-3.0f, -1.0f, 0.0f});
    // At 1: moved by (-2, -8, 0) and (2, -8, 0), turned by 0.3 and -0.3 about z.
    const glm::mat4 left = boosterPose(glm::mat4(1.0f), 1.0f, kLeftBooster);
    // The drop follows the same cube as at rest: -(1 + 1)^3 = -8. Both boosters share it; only the
    // sideways move and the turn change sign.
    const glm::mat4 right = boosterPose(glm::mat4(1.0f), 1.0f, kRightBooster);
    expectNear(placed(left, glm::vec3(0.0f)), {-2.0f, -8.0f, 0.0f});
    expectNear(placed(right, glm::vec3(0.0f)), {2.0f, -8.0f, 0.0f});
    // Subtracting the placed origin removes the translation, which leaves the turned x axis alone
    // to compare with the angle.
    expectNear(placed(left, {1.0f, 0.0f, 0.0f}) - placed(left, glm::vec3(0.0f)), {std::cos(0.3f), std::sin(0.3f), 0.0f});
    expectNear(placed(right, {1.0f, 0.0f, 0.0f}) - placed(right, glm::vec3(0.0f)),
               {std::cos(0.3f), -std::sin(0.3f), 0.0f});
}

TEST(RocketParts, RaisingMovesAlongThePartsOwnY) {
    const glm::mat4 tilted = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // After a quarter turn about z the part's own y axis points along the world's -x, so raising
    // it by 2 moves it to x = -2. Had the move been applied in world space, it would have ended at
    // y = 2.
    expectNear(placed(raisedPose(tilted, 2.0f), glm::vec3(0.0f)), {-2.0f, 0.0f, 0.0f});
    EXPECT_EQ(raisedPose(tilted, 0.0f), tilted);
}

TEST(RocketEmitters, StartBlocksKeepTheirWindowsSeedsAndCounts) {
    // One row per start block. The set and key select the block, and the other fields are what it
    // must hold before any track value is applied.
    struct Case {
        EmitterSet set;
        int32_t key;
        float start;
        float end;
        uint64_t count;
        float gravity;
        uint32_t seed;
    };
    // Engine and fume seeds are key x 13294 + 4281, so key 1 gives 17575 and key 2 gives 30869 in
    // both sets. The smoke and nozzle rows share one fixed seed whatever the key.
    const Case cases[] = {
        {EmitterSet::Engine, 1, 82.0f, 99999.0f, 20000, 2.0f, 13294 + 4281},
        {EmitterSet::Engine, 2, 172.0f, 99999.0f, 20000, 2.0f, 2 * 13294 + 4281},
        {EmitterSet::Fume, 2, 0.0f, 99999.0f, 20000, 1.0f, 2 * 13294 + 4281},
        {EmitterSet::Fume, 4, 68.0f, 99999.0f, 20000, 1.0f, 4 * 13294 + 4281},
        {EmitterSet::Smoke, 1, 81.0f, 99999.0f, 500, 2.0f, 324873},
        {EmitterSet::Nozzle, 1, 82.0f, 176.0f, 20000, 2.0f, 324873},
        {EmitterSet::Nozzle, 2, 180.0f, 999.0f, 20000, 2.0f, 324873},
    };
    for (const Case& c : cases) {
        const ParticleEmitterParams block = startBlock(c.set, c.key);
        // The comparisons are exact because these values are set as constants and not computed
        // from tracks.
        EXPECT_EQ(block.start_beat, c.start) << c.key;
        EXPECT_EQ(block.end_beat, c.end) << c.key;
        EXPECT_EQ(block.num_particles, c.count) << c.key;
        EXPECT_EQ(block.gravity, c.gravity) << c.key;
        EXPECT_EQ(block.seed, c.seed) << c.key;
        // From here on the expected values are the same for every row, so they are not part of the
        // table.
        EXPECT_EQ(block.target, glm::vec3(0.0f, -90.0f, 0.0f));
        EXPECT_EQ(block.size, 3.0f);
        EXPECT_EQ(block.vel_max, 29.5f);
        EXPECT_EQ(block.texture, "data/effects/particle_emitter/smoke_particle_transparent.png");
    }
}

TEST(RocketEmitters, SmokeRisesWhileExhaustFallsAndOnlySmokeDrivesItsOwnFields) {
    EmitterTrackValues values;
    // The values differ from those in the start blocks, so a field that was written can be told
    // from one that was left alone.
    values.source = 4.0f;
    values.target = 60.0f;
    values.angle = 40.0f;
    values.additive = 0.5f;
    ParticleEmitterParams engine = startBlock(EmitterSet::Engine, 3);
    applyEmitterTracks(engine, EmitterSet::Engine, values, false);
    // The target track is a positive distance. Exhaust gets it negated, so 60 points down to y =
    // -60, while the smoke below uses it as it is.
    EXPECT_EQ(engine.target, glm::vec3(0.0f, -60.0f, 0.0f));
    EXPECT_EQ(engine.source, glm::vec3(0.0f));
    // The engine ignores the source, angle and additive tracks: its angle stays 25 although the
    // track says 40, and it stays additive although 0.5 would switch smoke's flag off.
    EXPECT_EQ(engine.angle, 25.0f);
    EXPECT_TRUE(engine.additive);
    EXPECT_EQ(engine.start_beat, 82.0f);

    ParticleEmitterParams smoke = startBlock(EmitterSet::Smoke, 1);
    applyEmitterTracks(smoke, EmitterSet::Smoke, values, false);
    EXPECT_EQ(smoke.target, glm::vec3(0.0f, 60.0f, 0.0f));
    EXPECT_EQ(smoke.source, glm::vec3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(smoke.angle, 40.0f);
    // Additive above 0.5 only.
    EXPECT_FALSE(smoke.additive);
    // The same block is updated a second time, as happens from frame to frame. Values are
    // assigned, not added up, so only the changed track makes a difference.
    values.additive = 0.51f;
    applyEmitterTracks(smoke, EmitterSet::Smoke, values, false);
    EXPECT_TRUE(smoke.additive);
}

TEST(RocketEmitters, TheFirstEngineKeepsItsAlpha) {
    EmitterTrackValues values;
    values.alpha = 0.5f;
    ParticleEmitterParams first = startBlock(EmitterSet::Engine, 1);
    ParticleEmitterParams second = startBlock(EmitterSet::Engine, 2);
    // The last argument decides: true keeps the start block's alpha of 0.1, false takes the
    // track's 0.5. The two blocks get the same values, so the difference comes from this flag.
    applyEmitterTracks(first, EmitterSet::Engine, values, true);
    applyEmitterTracks(second, EmitterSet::Engine, values, false);
    EXPECT_EQ(first.alpha, 0.1f);
    EXPECT_EQ(second.alpha, 0.5f);
}

// The count is unsigned, so a negative track value must become 0 before the conversion, or it
// could turn into a huge number of particles. The upper limit is the largest int32_t, 2147483647,
// which 3e9 and infinity both reach; NaN gives 0.
TEST(RocketEmitters, ParticleCountsTruncateAndNeverWrapAround) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        uint64_t count;
    } cases[] = {{0.0f, 0},  {12.9f, 12}, {20000.0f, 20000}, {-1.0f, 0},         {-0.5f, 0},
                 {nan, 0},   {-infinity, 0}, {3e9f, 2147483647}, {infinity, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(particleCount(c.value), c.count) << c.value;
    EmitterTrackValues values;
    // The same limit must hold on the path through the tracks, where -20000 would otherwise
    // replace the start block's 20000.
    values.numParticles = -20000.0f;
    ParticleEmitterParams block = startBlock(EmitterSet::Fume, 1);
    applyEmitterTracks(block, EmitterSet::Fume, values, false);
    EXPECT_EQ(block.num_particles, 0u);
}

TEST(SeparationPoses, TheEarthSitsBelowScaledAndTheCloudsAreATenthOfItsSizeTimesTheirOwn) {
    // The scale must not reach the translation: a point one unit out lands 10 units from the
    // centre, while the centre itself stays at y = -500.
    const glm::mat4 earth = earthPose(500.0f, 0.0f, 0.0f, 10.0f);
    expectNear(placed(earth, glm::vec3(0.0f)), {0.0f, -500.0f, 0.0f});
    expectNear(placed(earth, {1.0f, 0.0f, 0.0f}), {10.0f, -500.0f, 0.0f});
    const glm::mat4 clouds = cloudPose(500.0f, 1.0f, 1.1f, 10.0f);
    // The cloud scale is 10 x 0.1 x 1.1 = 1.1. Measuring the distance from the centre leaves the
    // clouds' turn out of the check, since a rotation keeps lengths.
    EXPECT_NEAR(glm::length(placed(clouds, {1.0f, 0.0f, 0.0f}) - glm::vec3(0.0f, -500.0f, 0.0f)), 1.1f, 1e-4f);
    // Turned about x first, then y, in the Earth's own frame.
    const glm::mat4 turned = earthPose(0.0f, glm::radians(90.0f), glm::radians(90.0f), 1.0f);
    // A point meets the y turn first: z goes to x, and the x turn leaves it there. In the opposite
    // order it would end at (0, -1, 0), so this case fixes the order of the two rotations.
    expectNear(placed(turned, {0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f});
    expectNear(placed(turned, {1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
}

}  // namespace
