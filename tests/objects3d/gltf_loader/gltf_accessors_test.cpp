#include "objects3d/gltf_loader/gltf_accessors.h"

#include <gtest/gtest.h>

// The scan keeps eight running maxima and finishes the rest one by one: the largest must be found
// in every lane, in the tail, and at either end.
TEST(GltfHighestIndex, FindsTheLargestWhereverItLies) {
    EXPECT_EQ(gltf_highest_index({}), 0u);
    EXPECT_EQ(gltf_highest_index({7}), 7u);
    for (const size_t size : {size_t{8}, size_t{17}, size_t{64}}) {
        for (size_t at = 0; at < size; ++at) {
            std::vector<uint32_t> indices(size);
            for (size_t i = 0; i < size; ++i) indices[i] = static_cast<uint32_t>(i % 5);
            indices[at] = 0xFFFFFFF0u;
            EXPECT_EQ(gltf_highest_index(indices), 0xFFFFFFF0u) << size << " indices, largest at " << at;
        }
    }
}
