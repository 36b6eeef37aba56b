// Shape arrays and mesh layout rules without GL.
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "util/easydraw/custom_mesh.h"
#include "util/easydraw/shape_geometry.h"

namespace {

// Checks the arrays built for boxes and spheres, and the functions that count the elements of a
// mesh and check its attribute locations. The geometry tests build a ShapeArrays and read it
// through at(), which turns a vertex number into three consecutive floats and does no bounds
// check. Texture coordinates have two floats per vertex and are indexed directly. The mesh tests
// fill a table of slots with slot() and hand it to the counting or the location function. Those
// end the process on a bad table, so such cases run as death tests, whose child process leaves the
// table in the parent usable for the next case.
glm::vec3 at(const std::vector<float>& array, std::size_t vertex) {
    return {array[vertex * 3], array[vertex * 3 + 1], array[vertex * 3 + 2]};
}

TEST(BoxGeometry, TwentyFourVerticesFourPerFace) {
    ShapeArrays box;
    // Three different sizes, so that swapped axes would show.
    BuildBox(box, 2.0f, 4.0f, 6.0f);
    // Six faces with 4 corners each make 24 vertices: a corner of the box is repeated for each
    // face it touches, because normals and tangents differ there. That gives 24 x 3 = 72 floats
    // and 24 x 2 = 48 texture coordinates.
    ASSERT_EQ(box.positions.size(), 72u);
    ASSERT_EQ(box.texcoords.size(), 48u);
    ASSERT_EQ(box.normals.size(), 72u);
    ASSERT_EQ(box.tangents.size(), 72u);
    // One row per face in the order the box emits them: bottom, +z, -z, +x, -x, top. Vertex 23
    // belongs to row 23 / 4 = 5, the top.
    const std::vector<glm::vec3> normals{{0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
    const std::vector<glm::vec3> tangents{{-1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}};
    for (std::size_t vertex = 0; vertex < 24; ++vertex) {
        const std::size_t face = vertex / 4;
        EXPECT_EQ(at(box.normals, vertex), normals[face]) << vertex;
        EXPECT_EQ(at(box.tangents, vertex), tangents[face]) << vertex;
        const glm::vec3 position = at(box.positions, vertex);
        // The box is centred on the origin, so sizes 2, 4 and 6 give half sizes 1, 2 and 3.
        EXPECT_EQ(glm::abs(position), glm::vec3(1, 2, 3)) << vertex;
        // Every vertex lies on its face's plane.
        EXPECT_GT(glm::dot(position, normals[face]), 0.0f) << vertex;
    }
    // The bottom face's first corner and texture coordinate.
    EXPECT_EQ(at(box.positions, 0), glm::vec3(-1, -2, -3));
    EXPECT_EQ(box.texcoords[0], 1.0f);
    EXPECT_EQ(box.texcoords[1], 1.0f);
    // The top face's last corner.
    EXPECT_EQ(at(box.positions, 23), glm::vec3(1, 2, -3));
    // Indices 46 and 47 belong to vertex 23, at two floats per vertex.
    EXPECT_EQ(box.texcoords[46], 1.0f);
    EXPECT_EQ(box.texcoords[47], 1.0f);
}

// The normals do not follow the mirroring: the face whose normal is +x then lies at x = -0.5, so
// lighting on a mirrored box sees normals that point inwards on that axis.
TEST(BoxGeometry, ANegativeSizeMirrorsPositionsOnly) {
    ShapeArrays box;
    ShapeArrays mirrored;
    BuildBox(box, 1.0f, 1.0f, 1.0f);
    BuildBox(mirrored, -1.0f, 1.0f, 1.0f);
    for (std::size_t vertex = 0; vertex < 24; ++vertex) {
        const glm::vec3 p = at(box.positions, vertex);
        EXPECT_EQ(at(mirrored.positions, vertex), glm::vec3(-p.x, p.y, p.z));
    }
    EXPECT_EQ(box.normals, mirrored.normals);
    EXPECT_EQ(box.tangents, mirrored.tangents);
    EXPECT_EQ(box.texcoords, mirrored.texcoords);
}

TEST(SphereGeometry, DepthThreeMakes1280TrianglesOnTheRadius) {
    ShapeArrays sphere;
    BuildSphere(sphere, 2.5f, 3);
    // The sphere starts from 20 triangles and each level splits one into four: 20 x 4 x 4 x 4 =
    // 1280 triangles, or 3840 vertices with none shared.
    ASSERT_EQ(sphere.positions.size(), 3840u * 3);
    ASSERT_EQ(sphere.texcoords.size(), 3840u * 2);
    ASSERT_EQ(sphere.tangents.size(), 3840u * 3);
    for (std::size_t vertex = 0; vertex < 3840; ++vertex) {
        EXPECT_NEAR(glm::length(at(sphere.positions, vertex)), 2.5f, 1e-4f);
        EXPECT_NEAR(glm::length(at(sphere.normals, vertex)), 1.0f, 1e-5f);
        EXPECT_FALSE(std::isnan(sphere.texcoords[vertex * 2 + 1])) << vertex;
    }
    // Rebuilding empties the arrays first.
    BuildSphere(sphere, 1.0f, 0);
    // Depth 0 leaves the 20 starting triangles, 60 vertices. Appending to the old arrays would
    // give 3900.
    EXPECT_EQ(sphere.positions.size(), 60u * 3);
}

TEST(SphereGeometry, TrianglesAreEmittedCornerCFirstWithTheTangentOfCornerA) {
    ShapeArrays arrays;
    const glm::vec3 a(0, 0, 1);
    const glm::vec3 b(1, 0, 0);
    const glm::vec3 c(0, 1, 0);
    // Depth 0 emits the triangle without splitting it. The corners are three different axes, so
    // each output position tells which corner it came from.
    subdivide_triangle(arrays, a, b, c, 0, 2.0f);
    ASSERT_EQ(arrays.positions.size(), 9u);
    EXPECT_EQ(at(arrays.positions, 0), c * 2.0f);
    EXPECT_EQ(at(arrays.positions, 1), b * 2.0f);
    EXPECT_EQ(at(arrays.positions, 2), a * 2.0f);
    // The radius scales positions only; normals keep length 1.
    EXPECT_EQ(at(arrays.normals, 2), a);
    for (std::size_t vertex = 0; vertex < 3; ++vertex) {
        // One tangent serves all three vertices. For a corner on the z axis, as here, it is the
        // zero vector, which code that normalises it has to allow for.
        EXPECT_EQ(at(arrays.tangents, vertex), glm::vec3(-a.y, a.x, 0));
    }
    // a = (0, 0, 1): u = 0.5, v = 2.5; u is repeated five times around.
    EXPECT_FLOAT_EQ(arrays.texcoords[4], 2.5f);
    EXPECT_FLOAT_EQ(arrays.texcoords[5], 2.5f);
}

// The first value moves by a whole turn when the two lie on opposite sides of 0.75: 0.74 beside
// 0.76 becomes 1.74, and 0.76 beside 0.74 becomes -0.24. Two values on the same side stay as they
// are, however far apart.
TEST(SphereGeometry, TheSeamRuleTurnsAround075) {
    EXPECT_FLOAT_EQ(SeamAdjustedU(0.74f, 0.76f), 1.74f);
    EXPECT_FLOAT_EQ(SeamAdjustedU(0.76f, 0.74f), -0.24f);
    EXPECT_FLOAT_EQ(SeamAdjustedU(0.1f, 0.2f), 0.1f);
    EXPECT_FLOAT_EQ(SeamAdjustedU(0.9f, 0.8f), 0.9f);
    EXPECT_FLOAT_EQ(SeamAdjustedU(0.75f, 0.9f), 0.75f);  // exactly 0.75 is on neither side
    EXPECT_FLOAT_EQ(SphereU(glm::vec3(0, 0, 1)), 0.5f);
    // The +x axis falls exactly on 0.75, the value at which the seam rule turns, and a quarter
    // turn around y is 0.25.
    EXPECT_FLOAT_EQ(SphereU(glm::vec3(1, 0, 0)), 0.75f);
    EXPECT_FLOAT_EQ(SphereU(glm::vec3(-1, 0, 0)), 0.25f);
}

CustomMeshAttribute slot(uint32_t stride, uint32_t count, uint32_t divisor = 0, uint32_t locations = 1) {
    CustomMeshAttribute attribute;
    attribute.stride = stride;
    attribute.count = count;
    attribute.divisor = divisor;
    attribute.locations = locations;
    // Any non-zero value will do here, since no GL call is made with it.
    attribute.buffer = 1;
    return attribute;
}

TEST(CustomMeshCounts, VerticesAndInstancesFromTheirSlots) {
    std::array<CustomMeshAttribute, CustomMesh::kSlotCount> slots{};
    EXPECT_EQ(CountCustomMeshElements(slots).vertex_count, 0u);
    slots[0] = slot(3, 0);  // empty first slot: the next one decides
    slots[1] = slot(3, 12);
    slots[2] = slot(2, 8);
    // A slot with a divisor counts instances, and its locations multiply the stride: 48 / (4 x 4)
    // = 3. Slot 5 agrees with 12 / 4 = 3, while the vertex slots give 12 / 3 and 8 / 2, both 4.
    slots[8] = slot(4, 48, 1, 4);
    slots[5] = slot(4, 12, 1);
    const CustomMeshCounts counts = CountCustomMeshElements(slots);
    EXPECT_EQ(counts.vertex_count, 4u);
    EXPECT_EQ(counts.instance_count, 3u);
}

TEST(CustomMeshCountsDeathTest, DisagreeingSlotsAreFatal) {
    std::array<CustomMeshAttribute, CustomMesh::kSlotCount> slots{};
    slots[0] = slot(3, 12);
    // 9 / 3 = 3 vertices against 4 in slot 0.
    slots[1] = slot(3, 9);
    EXPECT_EXIT(CountCustomMeshElements(slots), testing::ExitedWithCode(1),
                "src/util/easydraw/custom_mesh\\.cpp:[0-9]+:\nCount 4 does not match att\\.count 9 / att\\.stride 3");
    slots[1] = slot(3, 0);  // an empty slot after a filled one is a mismatch too
    EXPECT_EXIT(CountCustomMeshElements(slots), testing::ExitedWithCode(1),
                "Count 4 does not match att\\.count 0 / att\\.stride 3");
    // Slot 1 agrees with slot 0 again, so the instance slots are what fails: 8 / 4 = 2 against 48
    // / 16 = 3.
    slots[1] = slot(3, 12);
    slots[5] = slot(4, 8, 1);
    slots[8] = slot(4, 48, 1, 4);
    EXPECT_EXIT(CountCustomMeshElements(slots), testing::ExitedWithCode(1), "Assert failed");
}

TEST(CustomMeshLocationsDeathTest, SlotsAtOrAboveTheLimitAreNamed) {
    std::array<CustomMeshAttribute, CustomMesh::kSlotCount> slots{};
    slots[15] = slot(3, 3);
    // With a limit of 16 the locations run from 0 to 15, so slot 15 is the last that passes. This
    // call has to return, or the whole test process would end.
    CheckCustomMeshLocations(slots, 16);
    slots[16] = slot(3, 3);
    EXPECT_EXIT(CheckCustomMeshLocations(slots, 16), testing::ExitedWithCode(1),
                "CustomMesh attribute slot 16 needs vertex attribute location 16, but GL_MAX_VERTEX_ATTRIBS is 16");
    // Slot 16 is emptied so that slot 13 is the one reported.
    slots[16] = CustomMeshAttribute{};
    // Four locations from 13 reach 16. The message names the slot where the attribute starts, but
    // the location that is out of range.
    slots[13] = slot(4, 16, 1, 4);
    EXPECT_EXIT(CheckCustomMeshLocations(slots, 16), testing::ExitedWithCode(1),
                "CustomMesh attribute slot 13 needs vertex attribute location 16, but GL_MAX_VERTEX_ATTRIBS is 16");
}

}  // namespace
