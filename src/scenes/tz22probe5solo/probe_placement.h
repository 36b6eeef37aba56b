// The probe placement that the probe, star-system and greeting scenes share: eight tracks place,
// size and turn one probe node.
//
//   openProbeTracks(music);
//   // every frame:
//   placeProbe(*probeNode, readProbeTracks(music));
//
// The matrix is T(position) x S(size) x Rz(pi/2) x R(rotation, axis / |axis|): a probe vertex v
// lands at position + size x Rz(pi/2) x R x v. An axis of length 0 (or not finite) has no direction:
// the probe is then not turned about it.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Music;
class SceneNode;

struct ProbeTracks {
    float size = 1.0f;
    glm::vec3 position{5.0f, 5.0f, 5.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float rotation = 0.0f;
};

void openProbeTracks(Music& music);
ProbeTracks readProbeTracks(const Music& music);
glm::mat4 probeMatrix(const ProbeTracks& tracks);
// Writes the node's first local matrix (appends it to a node without local matrices).
void placeProbe(SceneNode& node, const ProbeTracks& tracks);
