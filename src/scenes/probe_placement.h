// The interstellar probe's placement, shared by the scenes that show the probe: eight sync tracks
// place, size and turn one node.
//
//   open_scene_tracks(*music, probe_tracks());               // in init
//   place_probe(*probeNode, probe_placement(*music));        // in every draw
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scenes/scene_tracks.h"

class Music;
class SceneNode;

// "probeSize", "probeX/Y/Z", "probeRotX/Y/Z", "probeRotation" with their defaults, in opening order.
const std::vector<SceneTrack>& probe_tracks();

// T(position) x S(size) x Rz(pi/2) x R(angle, axis normalised). An axis of length 0 (or not finite)
// has no direction: the probe is then not turned about it, rather than collapsing to NaN.
glm::mat4 probe_matrix(const glm::vec3& position, float size, const glm::vec3& axis, float angle);

// The matrix from the current values of the probe tracks.
glm::mat4 probe_placement(const Music& music);

// Writes the node's first local matrix (appends when the node has none).
void place_probe(SceneNode& node, const glm::mat4& matrix);
