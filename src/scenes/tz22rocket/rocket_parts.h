// The production's rocket model "JK3": the names of its parts and nozzles, and the poses the two
// rocket scenes give them.
//
//   rocketPartName("JK3", 3)     // "JK3-Rocket Baked", a booster
//   rocketNozzleName("JK3", 2)   // "JK3-Nozzle Exhaust Knarr-3 Baked", the upper stage's engine
//   node.SetMatrix(0, boosterPose(start, separation, kLeftBooster));
//
// Keys: 0 the rocket file's own node, 1 the lower stage, 2 the upper stage, 3 and 4 the boosters;
// nozzles exist for keys 1 to 4. Every pose is the part's loaded matrix with a motion applied on
// the right, in the part's own frame.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>

inline constexpr const char* kRocketFolder = "data/models/brumvale/tz22_mossk1p/";
inline constexpr const char* kRocketName = "JK3";
inline constexpr const char* kEarthFile = "data/models/brumvale/tz22_mossk1p/Earth.glb";

inline constexpr int32_t kLowerStage = 1;
inline constexpr int32_t kUpperStage = 2;
inline constexpr int32_t kLeftBooster = 3;
inline constexpr int32_t kRightBooster = 4;

// Part key -> the suffix after the rocket's name (key 0: empty, the file's node).
const std::unordered_map<int32_t, std::string>& rocketPartSuffixes();
// Nozzle key (1 to 4) -> the suffix after the rocket's name.
const std::unordered_map<int32_t, std::string>& rocketNozzleSuffixes();

// A key without a part or nozzle throws std::out_of_range.
std::string rocketPartName(const std::string& rocket, int32_t key);
std::string rocketNozzleName(const std::string& rocket, int32_t key);

// start x T(0, offset, 0): a part moved along its own y (the rise, a stage pushed apart).
glm::mat4 raisedPose(const glm::mat4& start, float offset);
// A booster falling away at separation s: start x T(-/+2s, -(s + 1)^3, 0) x Rz(+/-0.3 s), to -x
// and turning positively for the left booster (key 3), mirrored for the right one (key 4).
glm::mat4 boosterPose(const glm::mat4& start, float separation, int32_t key);
