// The distinct positions a primitive's bounding box (or culling box) counts, kept from walk to walk
// with the positions and indices they were taken from. A walk compares those bit for bit and
// sorts out the distinct positions once they have stayed the same for a few walks, so a
// primitive drawn as thousands of instances every frame transforms each distinct corner once per
// instance instead of every vertex that repeats it, and geometry remade every frame is not sorted.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

struct BoxVertices {
    uint32_t walks = 0;                 // walks in a row that found these positions and indices
    bool all_vertices = false;          // every vertex, or only those the indices name
    std::vector<float> positions;       // the positions of those walks
    std::vector<uint32_t> indices;      // their indices (empty for every vertex)
    bool distinct_kept = false;         // `distinct` (and `box`, `corners`) hold for them
    std::vector<glm::vec4> distinct;    // (x, y, z, 1), each bit pattern once
    bool box = false;                   // the distinct positions are the eight corners of a box,
    std::array<std::array<float, 2>, 3> corners{};  // every combination of these two values per axis
};
