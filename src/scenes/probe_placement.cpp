/*
 * Turns the values of eight music tracks into one matrix and writes it to a node. probe_placement
 * reads the tracks and leaves the arithmetic to probe_matrix; place_probe stores the result, so
 * the tracks must be opened before the first placement.
 */
#include "scenes/probe_placement.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/scene_node.h"
#include "util/music/music.h"

const std::vector<SceneTrack>& probe_tracks() {
    static const std::vector<SceneTrack> kTracks{
        {"probeSize", 1.0f}, {"probeX", 5.0f},    {"probeY", 5.0f},    {"probeZ", 5.0f},
        {"probeRotX", 0.0f}, {"probeRotY", 1.0f}, {"probeRotZ", 0.0f}, {"probeRotation", 0.0f},
    };
    return kTracks;
}

glm::mat4 probe_matrix(const glm::vec3& position, float size, const glm::vec3& axis, float angle) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    // Scaling the three basis columns multiplies by the size from the right and leaves the
    // position in the fourth column unscaled.
    m[0] *= size;
    m[1] *= size;
    m[2] *= size;
    m = glm::rotate(m, 1.5707964f, glm::vec3(0.0f, 0.0f, 1.0f));
    const float length = glm::length(axis);
    if (length > 0.0f && std::isfinite(length)) {
        // glm::rotate normalises the axis itself, which would divide by zero for a null axis
        // without the test above.
        m = glm::rotate(m, angle, axis / length);
    }
    return m;
}

glm::mat4 probe_placement(const Music& music) {
    const auto value = [&music](const char* name) { return music.get_value(name); };
    return probe_matrix({value("probeX"), value("probeY"), value("probeZ")}, value("probeSize"),
                        {value("probeRotX"), value("probeRotY"), value("probeRotZ")}, value("probeRotation"));
}

void place_probe(SceneNode& node, const glm::mat4& matrix) {
    if (node.local_matrices.empty()) {
        node.local_matrices.push_back(matrix);
    } else {
        // Only the first matrix is replaced; further ones stay as they are.
        node.local_matrices.front() = matrix;
    }
}
