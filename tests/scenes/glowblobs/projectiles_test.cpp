// The crafts' launch schedule and the flight of their projectiles.
#include "scenes/glowblobs/projectiles.h"
#include "support/vec_expect.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

const glm::mat4 kIdentity{1.0f};

// All four entries hold the same pose, so an expected position does not depend on which launcher
// fires.
std::array<glm::mat4, 4> posesAt(const glm::vec3& position) {
    const glm::mat4 pose = glm::translate(kIdentity, position);
    return {pose, pose, pose, pose};
}

glm::vec3 positionOf(const glm::mat4& matrix) { return glm::vec3(matrix[3]); }

TEST(LaunchSchedule, HoldsTheFourRunsInBeatOrder) {
    const std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
    ASSERT_EQ(schedule.size(), 247u);
    // Equal beats are allowed; a step backwards is not.
    for (size_t i = 1; i < schedule.size(); ++i) EXPECT_LE(schedule[i - 1].beat, schedule[i].beat) << i;
    struct Expected {
        size_t index;
        double beat;
        uint64_t launcher;
    };
    // The runs add up to 247: 12 cycling launches, 63 triples from beat 100 to 162, 4 quick ones
    // an eighth of a beat apart, and 14 blue triples every 4 beats from 292. Triple k starts at
    // index 12 + 3k, so index 200 is the third launch of k = 62, at 162.5. The beats are multiples
    // of an eighth, which a double holds exactly, so comparing with == is sound.
    const Expected table[] = {
        {0, 96.0, 0}, {1, 96.25, 1}, {2, 96.5, 2}, {3, 96.75, 0}, {11, 98.75, 2},  // cycling run
        {12, 100.0, 0}, {14, 100.5, 0}, {15, 101.0, 1}, {18, 102.0, 2}, {21, 103.0, 0},
        {200, 162.5, 2},                                                           // last of the triples
        {201, 163.5, 1}, {204, 163.875, 1},                                        // the quick four
        {205, 292.0, kBlueLauncher}, {208, 296.0, kBlueLauncher}, {246, 344.5, kBlueLauncher},
    };
    for (const Expected& row : table) {
        EXPECT_EQ(schedule[row.index].beat, row.beat) << row.index;
        EXPECT_EQ(schedule[row.index].launcher, row.launcher) << row.index;
        EXPECT_FALSE(schedule[row.index].launched);
    }
}

TEST(Projectiles, NoneBeforeTheFirstBeatThenTwinsAheadOfTheCraft) {
    std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
    std::vector<glm::mat4> red;
    std::vector<glm::mat4> blue;
    placeProjectiles(schedule, 95.99, posesAt({0, 8, 0}), ProjectileFlight{}, red, blue);
    EXPECT_TRUE(red.empty());
    EXPECT_TRUE(blue.empty());

    placeProjectiles(schedule, 96.0, posesAt({0, 8, 0}), ProjectileFlight{}, red, blue);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_TRUE(blue.empty());
    // Half a unit below the craft, 4.5 ahead along its -x, twins one unit to either side.
    expectNear(positionOf(red[0]), {-4.5f, 7.5f, 1.0f});
    expectNear(positionOf(red[1]), {-4.5f, 7.5f, -1.0f});

    // Half a beat later: 35 per beat further, and two more launches; single projectiles at 0.5.
    const ProjectileFlight singles{.twins = false};
    // The lists are rebuilt by each call: the launches at 96, 96.25 and 96.5 give three singles,
    // not three added to the earlier twins.
    placeProjectiles(schedule, 96.5, posesAt({0, 8, 0}), singles, red, blue);
    ASSERT_EQ(red.size(), 3u);
    expectNear(positionOf(red[0]), {-4.5f - 17.5f, 7.5f, 0.0f});
}

TEST(Projectiles, FlyAlongTheTurnedCraftsMinusX) {
    std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
    std::vector<glm::mat4> red;
    std::vector<glm::mat4> blue;
    // A quarter turn about +y takes the craft's -x to +z.
    const glm::mat4 turned = glm::rotate(glm::translate(kIdentity, {1, 2, 3}), std::numbers::pi_v<float> / 2, {0, 1, 0});
    placeProjectiles(schedule, 96.0, {turned, turned, turned, turned}, ProjectileFlight{.twins = false}, red, blue);
    ASSERT_EQ(red.size(), 1u);
    expectNear(positionOf(red[0]), {1.0f, 1.5f, 3.0f + 4.5f});
    // The launch stores the craft's own +z, which this turn takes to +x. It is the direction in
    // which twins are set apart.
    expectNear(schedule[0].side, {1.0f, 0.0f, 0.0f});
}

TEST(Projectiles, AJumpLaunchesEverythingDueAndAJumpBackForgetsWhatLiesAhead) {
    std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
    std::vector<glm::mat4> red;
    std::vector<glm::mat4> blue;
    // The long cut-off keeps old projectiles visible, and single projectiles give one matrix per
    // launch, so the list sizes below count launches. The 205 red ones are 12 + 189 + 4.
    const ProjectileFlight flight{.cutoff = 1000.0f, .twins = false};
    placeProjectiles(schedule, 300.0, posesAt({0, 0, 0}), flight, red, blue);
    EXPECT_EQ(red.size(), 205u);
    EXPECT_EQ(blue.size(), 7u);  // 292, 292.25, 292.5, 296, 296.25, 296.5, 300

    // The craft has moved up to y = 50, so a launch wrongly redone would start at 49.5 instead of
    // the -0.5 it took at y = 0.
    placeProjectiles(schedule, 150.0, posesAt({0, 50, 0}), flight, red, blue);
    for (const ProjectileLaunch& launch : schedule) {
        EXPECT_EQ(launch.launched, launch.beat <= 150.0) << launch.beat;
        // Launches before 150 keep the pose they took at 300.
        if (launch.beat < 150.0) {
            EXPECT_FLOAT_EQ(launch.start.y, -0.5f) << launch.beat;
        }
    }
    // The next launch takes the pose of its beat's second coming.
    placeProjectiles(schedule, 150.25, posesAt({0, 50, 0}), flight, red, blue);
    // Triple 50 starts at index 12 + 3 * 50 = 162 on beat 150, so index 163 is its second launch,
    // a quarter beat later. It was launched once at 300, forgotten by the jump back, and now takes
    // the new pose.
    EXPECT_EQ(schedule[163].beat, 150.25);
    EXPECT_FLOAT_EQ(schedule[163].start.y, 49.5f);
    EXPECT_FLOAT_EQ(schedule[162].start.y, -0.5f);
}

TEST(Projectiles, CutoffHidesWithoutChangingTheLaunches) {
    std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
    std::vector<glm::mat4> red;
    std::vector<glm::mat4> blue;
    // With a cut-off of 0 even the launch at exactly 97.0, of age 0, is hidden, so a projectile
    // shows only while its age is below the cut-off. Launching still happens, as schedule[4]
    // shows.
    placeProjectiles(schedule, 97.0, posesAt({0, 0, 0}), ProjectileFlight{.cutoff = 0.0f}, red, blue);
    EXPECT_TRUE(red.empty());
    EXPECT_TRUE(schedule[4].launched);
    // Old projectiles go: at beat 140 the cut-off of 32 beats leaves launches from 108 on.
    placeProjectiles(schedule, 140.0, posesAt({0, 0, 0}), ProjectileFlight{.twins = false}, red, blue);
    // The launch at 108.0 is exactly 32 beats old and already gone, which leaves 2 + 31 * 3 + 1 =
    // 96.
    EXPECT_EQ(red.size(), 96u);  // 108.25, 108.5, three per beat 109 to 139, and 140
}

TEST(Projectiles, ACraftScaledToNothingStillLaunchesFromItsPlace) {
    std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
    std::vector<glm::mat4> red;
    std::vector<glm::mat4> blue;
    // A zero scale empties the three axis columns but keeps the translation. Normalising such an
    // axis would divide by zero and give NaN, so the expected flight falls back to the unturned
    // -x: 5 - 4.5 = 0.5.
    const glm::mat4 flat = glm::scale(glm::translate(kIdentity, {5, 6, 7}), glm::vec3(0.0f));
    placeProjectiles(schedule, 96.0, {flat, flat, flat, flat}, ProjectileFlight{.twins = false}, red, blue);
    ASSERT_EQ(red.size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(positionOf(red[0])[i]));
    expectNear(positionOf(red[0]), {5.0f - 4.5f, 5.5f, 7.0f});
}

}  // namespace
