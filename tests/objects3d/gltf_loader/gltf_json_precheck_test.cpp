#include "objects3d/gltf_loader/gltf_json_precheck.h"

#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

namespace {

GltfJsonReading Read(std::string_view json) {
    GltfUnfoldBudget budget(1 << 20);
    return gltf_check_json(reinterpret_cast<const uint8_t*>(json.data()), json.size(), budget);
}

// The import makes the parser's lists room ahead from these counts: only the top object's own
// lists count, not lists of the same name further in.
TEST(GltfJsonPrecheckTest, CountsTheTopListsEntries) {
    const GltfJsonReading reading = Read(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1, 2, 3]}],
        "nodes": [{"children": [1]}, {"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"count": 3}, {"count": 3}, {"count": 3}], "bufferViews": [],
        "extras": {"nodes": [{}, {}, {}], "meshes": [{}]}})");
    EXPECT_EQ(reading.nodes, 2U);
    EXPECT_EQ(reading.meshes, 1U);
    EXPECT_EQ(reading.accessors, 3U);
    EXPECT_EQ(reading.bufferViews, 0U);
    EXPECT_EQ(reading.depth, 6);
}

}  // namespace
