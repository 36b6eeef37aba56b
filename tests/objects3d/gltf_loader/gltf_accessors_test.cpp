#include "objects3d/gltf_loader/gltf_accessors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

// Packed values are copied in one block; where the file places them off their alignment, or
// appends them to a list that holds values already, the copy must give the same values.
TEST(GltfAccessorToFloats, CopiesPackedValuesAlignedOrNot) {
    const std::vector<float> values{1.5f, -2.0f, 3.25f, 0.0f, 1e-3f, 7.0f};
    for (const size_t offset : {size_t{0}, size_t{1}, size_t{2}}) {
        SCOPED_TRACE(offset);
        tinygltf::Model gltf;
        tinygltf::Buffer& buffer = gltf.buffers.emplace_back();
        buffer.data.assign(offset + values.size() * sizeof(float), 0);
        std::memcpy(buffer.data.data() + offset, values.data(), values.size() * sizeof(float));
        tinygltf::BufferView& view = gltf.bufferViews.emplace_back();
        view.buffer = 0;
        view.byteLength = buffer.data.size();
        tinygltf::Accessor& accessor = gltf.accessors.emplace_back();
        accessor.bufferView = 0;
        accessor.byteOffset = offset;
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = TINYGLTF_TYPE_VEC3;
        accessor.count = 2;
        std::vector<float> out{9.0f};
        uint32_t components = 0;
        GltfUnfoldBudget budget(buffer.data.size());
        gltf_accessor_to_floats(gltf, 0, out, components, budget);
        EXPECT_EQ(components, 3u);
        std::vector<float> expected{9.0f};
        expected.insert(expected.end(), values.begin(), values.end());
        EXPECT_EQ(out, expected);
    }
}
