/*
 * Maps part keys to node names and derives poses from a start matrix. The name tables are built on
 * first use and then shared. The pose functions keep no state, so callers pass the loaded matrix
 * every time; feeding back the last result would add the motions up.
 */
#include "scenes/tz22rocket/rocket_parts.h"

#include <glm/ext/matrix_transform.hpp>

const std::unordered_map<int32_t, std::string>& rocketPartSuffixes() {
    static const std::unordered_map<int32_t, std::string> suffixes{
        {0, ""}, {1, "-Jotun Baked"}, {2, "-Knarr-3 Baked"}, {3, "-Rocket Baked"}, {4, "-Rocket Baked.001"}};
    return suffixes;
}

const std::unordered_map<int32_t, std::string>& rocketNozzleSuffixes() {
    static const std::unordered_map<int32_t, std::string> suffixes{{1, "-Jotun Nozzle Exhaust Source Baked"},
                                                                   {2, "-Nozzle Exhaust Knarr-3 Baked"},
                                                                   {3, "-Nozzle Exhaust Source"},
                                                                   {4, "-Nozzle Exhaust Source-1"}};
    return suffixes;
}

std::string rocketPartName(const std::string& rocket, int32_t key) {
    return rocket + rocketPartSuffixes().at(key);
}

std::string rocketNozzleName(const std::string& rocket, int32_t key) {
    return rocket + rocketNozzleSuffixes().at(key);
}

glm::mat4 raisedPose(const glm::mat4& start, float offset) {
    return glm::translate(start, glm::vec3(0.0f, offset, 0.0f));
}

glm::mat4 boosterPose(const glm::mat4& start, float separation, int32_t key) {
    const float side = key == kLeftBooster ? -1.0f : 1.0f;
    // The cube makes the fall speed up: separation 0 gives 1 unit down, separation 1 gives 8 down
    // and 2 sideways.
    const float fall = separation + 1.0f;
    const glm::mat4 moved = glm::translate(start, glm::vec3(side * 2.0f * separation, -fall * fall * fall, 0.0f));
    // Turning after the move spins the booster about its own origin; the other order would swing
    // its path round.
    return glm::rotate(moved, -side * 0.3f * separation, glm::vec3(0.0f, 0.0f, 1.0f));
}
