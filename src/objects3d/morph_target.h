// MorphTarget: the per-vertex offsets of one morph target of a primitive.
//
// Each list holds three floats per vertex and is either empty (the target does not move that
// attribute) or exactly as long as the matching list of its primitive. A primitive has at most four
// targets; a node's `morph_weights` give one weight per target.
#pragma once

#include <vector>

struct MorphTarget {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> tangents;
};
