// The crafts' projectiles: a fixed schedule of launches on beats of the music. A launch whose beat
// has come takes its craft's pose of that frame once; its projectile then flies straight along the
// craft's -x axis, starting half a unit below the craft, and is drawn until it is too old.
//
//   std::vector<ProjectileLaunch> schedule = buildLaunchSchedule();
//   // per frame, after the crafts moved:
//   placeProjectiles(schedule, beats, {red0, red1, red2, blue}, flight, red, blue);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline constexpr uint64_t kBlueLauncher = 3;  // launchers 0 to 2 are the red crafts

struct ProjectileLaunch {
    uint64_t launcher = 0;
    double beat = 0.0;
    bool launched = false;
    glm::vec3 start{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 side{0.0f};
};

struct ProjectileFlight {
    float speed = 35.0f;      // distance per beat of age
    float cutoff = 32.0f;     // age from which a projectile is gone
    float offset = 4.5f;      // distance ahead of the start at age 0
    bool twins = true;        // two side by side
    float twinScale = 1.0f;   // half the distance between twins
};

// The 247 launches in non-decreasing beat order.
std::vector<ProjectileLaunch> buildLaunchSchedule();

// Launches what is due with the craft poses (red crafts 0 to 2, then the blue craft), forgets
// launches whose beat lies ahead again (the music moved back), and refills both matrix lists with
// the live projectiles.
void placeProjectiles(std::vector<ProjectileLaunch>& schedule, double beats, const std::array<glm::mat4, 4>& poses,
                      const ProjectileFlight& flight, std::vector<glm::mat4>& red, std::vector<glm::mat4>& blue);
