/*
 * Builds the launch list and turns it, frame by frame, into translation matrices for the live red
 * and blue projectiles. Each entry carries its own state: the first call at or past its beat
 * freezes start, direction and side from the launcher's pose, and later calls derive the position
 * from these and the age. No position is accumulated between frames, so uneven frame times do not
 * bend or shift a flight.
 */
#include "scenes/glowblobs/projectiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace {

// The end is exclusive: 100 to 100.75 by 0.25 gives 100, 100.25 and 100.5. The steps passed below
// are binary fractions, so the repeated addition stays exact.
void appendRun(std::vector<ProjectileLaunch>& schedule, double from, double step, double below, uint64_t launcher,
               bool cycleLaunchers) {
    uint64_t next = launcher;
    for (double beat = from; beat < below; beat += step) {
        schedule.push_back({.launcher = next, .beat = beat});
        if (cycleLaunchers) next = (next + 1) % 3;
    }
}

}  // namespace

std::vector<ProjectileLaunch> buildLaunchSchedule() {
    std::vector<ProjectileLaunch> schedule;
    // The four runs add 12 + 189 + 4 + 42 launches.
    schedule.reserve(247);
    appendRun(schedule, 96.0, 0.25, 99.0, 0, true);
    for (int32_t c = 100; c <= 162; ++c) {
        appendRun(schedule, c, 0.25, c + 0.75, static_cast<uint64_t>((c - 100) % 3), false);
    }
    appendRun(schedule, 163.5, 0.125, 164.0, 1, false);
    for (double e = 292.0; e < 348.0; e += 4.0) {
        appendRun(schedule, e, 0.25, e + 0.75, kBlueLauncher, false);
    }
    return schedule;
}

void placeProjectiles(std::vector<ProjectileLaunch>& schedule, double beats, const std::array<glm::mat4, 4>& poses,
                      const ProjectileFlight& flight, std::vector<glm::mat4>& red, std::vector<glm::mat4>& blue) {
    red.clear();
    blue.clear();
    for (ProjectileLaunch& launch : schedule) {
        if (!launch.launched) {
            if (beats < launch.beat) continue;
            // A pose that does not decompose (a zero scale) launches from its origin, unturned.
            const glm::mat4& pose = poses.at(launch.launcher);
            glm::vec3 scale{1.0f};
            glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
            glm::vec3 translation{pose[3]};
            glm::vec3 skew{0.0f};
            glm::vec4 perspective{0.0f, 0.0f, 0.0f, 1.0f};
            if (!glm::decompose(pose, scale, rotation, translation, skew, perspective)) {
                rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                translation = glm::vec3(pose[3]);
            }
            // Only rotation and translation are used, so the craft's scale does not stretch the
            // half unit.
            launch.start = translation + rotation * glm::vec3(0.0f, -0.5f, 0.0f);
            launch.direction = rotation * glm::vec3(-1.0f, 0.0f, 0.0f);
            launch.side = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
            launch.launched = true;
        } else if (beats < launch.beat) {
            launch.launched = false;  // launches again with the pose of its beat's next coming
            continue;
        }
        const auto age = static_cast<float>(beats - launch.beat);
        // An expired launch stays marked as launched, so it takes no new pose unless the beats
        // move back before it.
        if (!(flight.cutoff > age)) continue;
        // With the default flight, age 2 gives 2 * 35 + 4.5 = 74.5 units from the start.
        const glm::vec3 p = launch.start + launch.direction * (age * flight.speed + flight.offset);
        std::vector<glm::mat4>& target = launch.launcher == kBlueLauncher ? blue : red;
        if (flight.twins) {
            target.push_back(glm::translate(glm::mat4(1.0f), p + launch.side * flight.twinScale));
            target.push_back(glm::translate(glm::mat4(1.0f), p - launch.side * flight.twinScale));
        } else {
            target.push_back(glm::translate(glm::mat4(1.0f), p));
        }
    }
}
