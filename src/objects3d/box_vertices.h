// The distinct positions a primitive's bounding box (or culling box) counts, kept from walk to walk
// with the positions and indices they were taken from: a walk rebuilds them only when those
// differ (compared bit for bit), so a primitive drawn as thousands of instances every frame
// transforms each distinct corner once per instance instead of every vertex that repeats it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

struct BoxVertices {
    bool built = false;
    bool all_vertices = false;          // every vertex, or only those the indices name
    std::vector<float> positions;       // the positions the list was taken from
    std::vector<uint32_t> indices;      // the indices it was taken from (empty for every vertex)
    std::vector<glm::vec4> distinct;    // (x, y, z, 1), each bit pattern once
    // When the distinct positions are every combination of their x, y and z values (a box's eight
    // corners), those values per axis; empty otherwise.
    std::array<std::vector<float>, 3> grid;
};
