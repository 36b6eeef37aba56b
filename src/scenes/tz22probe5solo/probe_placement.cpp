/*
 * Turns eight music tracks into one node matrix. The tracks are opened once with their defaults,
 * then sampled by name whenever a pose is wanted, and the matrix is built from identity each time,
 * so nothing accumulates from frame to frame.
 */
#include "scenes/tz22probe5solo/probe_placement.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "objects3d/scene_node.h"
#include "util/music/music.h"

namespace {

// The order matters: kDefaults pairs with it by position and readProbeTracks picks by number, so a
// name inserted in the middle would shift every later field.
const char* const kTracks[] = {"probeSize", "probeX", "probeY", "probeZ", "probeRotX", "probeRotY", "probeRotZ",
                               "probeRotation"};
constexpr float kDefaults[] = {1.0f, 5.0f, 5.0f, 5.0f, 0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kQuarterTurn = 1.5707964f;

}  // namespace

void openProbeTracks(Music& music) {
    for (size_t i = 0; i < std::size(kTracks); ++i) music.open_track(kTracks[i], kDefaults[i], true);
}

ProbeTracks readProbeTracks(const Music& music) {
    const auto value = [&](size_t index) { return music.get_value(kTracks[index]); };
    return ProbeTracks{.size = value(0),
                       .position = glm::vec3(value(1), value(2), value(3)),
                       .axis = glm::vec3(value(4), value(5), value(6)),
                       .rotation = value(7)};
}

glm::mat4 probeMatrix(const ProbeTracks& tracks) {
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), tracks.position);
    matrix = glm::scale(matrix, glm::vec3(tracks.size));
    matrix = glm::rotate(matrix, kQuarterTurn, glm::vec3(0.0f, 0.0f, 1.0f));
    const float length = glm::length(tracks.axis);
    // Dividing by a zero length would spread NaN through the matrix. An axis of (0, 2, 0) has
    // length 2 and becomes (0, 1, 0).
    if (length > 0.0f && std::isfinite(length)) {
        matrix = glm::rotate(matrix, tracks.rotation, tracks.axis / length);
    }
    return matrix;
}

void placeProbe(SceneNode& node, const ProbeTracks& tracks) {
    const glm::mat4 matrix = probeMatrix(tracks);
    // Only the first matrix is replaced; any further ones on the node stay as they are.
    if (node.local_matrices.empty()) {
        node.local_matrices.push_back(matrix);
    } else {
        node.local_matrices.front() = matrix;
    }
}
