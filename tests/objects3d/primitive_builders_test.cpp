// The primitive builders (plane, cube, box, icosahedron) against their vertex tables, the vertex
// transform, the slot table and the mesh's duplicate checks.
#include "objects3d/primitive_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "support/fatal_exit.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

// Assumes three tightly packed floats per vertex and checks no bounds, so callers test the vertex
// count first or stay within a known one.
glm::vec3 Vec3At(const std::vector<float>& values, std::size_t vertex) {
    return {values[vertex * 3], values[vertex * 3 + 1], values[vertex * 3 + 2]};
}

glm::vec2 Vec2At(const std::vector<float>& values, std::size_t vertex) {
    return {values[vertex * 2], values[vertex * 2 + 1]};
}

// Counts by a fixed stride of 3 and ignores position_stride; leftover floats are dropped by the
// division.
std::size_t VertexCount(const Primitive& primitive) {
    return primitive.positions.size() / 3;
}

// Every triangle turns counter-clockwise seen from the side its vertex normals point to.
void ExpectTrianglesFaceTheirNormals(const Primitive& primitive) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(VertexCount(primitive) % 3, 0u);
    for (std::size_t v = 0; v < VertexCount(primitive); v += 3) {
        const glm::vec3 a = Vec3At(primitive.positions, v);
        // The cross product of the two edges from a points to the side from which the triangle
        // looks counter-clockwise. For the 2x4 plane's first triangle the edges are (0,0,4) and
        // (2,0,0), giving (0,8,0), which agrees with its +Y normal.
        const glm::vec3 face =
            glm::cross(Vec3At(primitive.positions, v + 1) - a, Vec3At(primitive.positions, v + 2) - a);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            // The strict comparison also rejects triangles without area, whose cross product is
            // zero. Each corner is tested because normals are stored per vertex.
            EXPECT_GT(glm::dot(face, Vec3At(primitive.normals, v + corner)), 0.0f) << primitive.name << " vertex " << v;
        }
    }
}

// What every builder leaves as the record's defaults.
void ExpectBuilderDefaults(const Primitive& primitive, const char* name) {
    EXPECT_EQ(primitive.name, name);
    EXPECT_EQ(primitive.material, nullptr);
    EXPECT_TRUE(primitive.indices.empty());
    EXPECT_EQ(primitive.index_stride, 0u);
    EXPECT_EQ(primitive.draw_mode, 4u);
    // A new primitive starts with both flags raised, as nothing has been uploaded yet.
    EXPECT_TRUE(primitive.attributes_dirty);
    EXPECT_TRUE(primitive.indices_dirty);
    EXPECT_EQ(primitive.position_stride, 3u);
    EXPECT_EQ(primitive.normal_stride, 3u);
    EXPECT_EQ(primitive.texcoord_stride, 2u);
    EXPECT_EQ(primitive.normals.size(), primitive.positions.size());
    EXPECT_EQ(primitive.texcoords.size() / 2, VertexCount(primitive));
}

TEST(PrimitiveBuildersTest, PlaneFollowsItsVertexTable) {
    const auto plane = Primitive::MakePlane(2.0f, 4.0f, 3.0f);
    ExpectBuilderDefaults(*plane, "Plane");
    EXPECT_EQ(plane->tangent_stride, 3u);
    // Width 2 and depth 4 are centred on the origin, giving x = -1 or 1 and z = -2 or 2. u follows
    // x and v follows z, both running from 0 to the repeat of 3.
    const std::vector<float> positions{-1, 0, -2, -1, 0, 2, 1, 0, -2, -1, 0, 2, 1, 0, 2, 1, 0, -2};
    const std::vector<float> texcoords{0, 0, 0, 3, 3, 0, 0, 3, 3, 3, 3, 0};
    EXPECT_EQ(plane->positions, positions);
    EXPECT_EQ(plane->texcoords, texcoords);
    for (std::size_t v = 0; v < 6; ++v) {
        EXPECT_EQ(Vec3At(plane->normals, v), glm::vec3(0, 1, 0));
        EXPECT_EQ(Vec3At(plane->tangents, v), glm::vec3(1, 0, 0));
    }
    ExpectTrianglesFaceTheirNormals(*plane);
}

TEST(PrimitiveBuildersTest, BoxCornersAndTextureRangesFollowTheAxes) {
    // The repeat and the size differ on every axis, so a swapped axis shows. Sizes 2, 4 and 8 put
    // the corners 1, 2 and 4 from the centre: x at 99 or 101, y at 198 or 202, z at 296 or 304.
    const glm::vec3 repeat(2, 3, 5);
    const auto box = Primitive::MakeBox({100, 200, 300}, {2, 4, 8}, repeat);
    ExpectBuilderDefaults(*box, "Box");
    EXPECT_EQ(box->tangent_stride, 0u);
    ASSERT_EQ(VertexCount(*box), 36u);
    ExpectTrianglesFaceTheirNormals(*box);
    // Faces +Z, -Z, +Y, -Y, +X, -X: the highest u and v of each.
    const glm::vec2 highest[] = {{2, 3}, {2, 3}, {2, 5}, {2, 5}, {5, 3}, {5, 3}};
    for (std::size_t v = 0; v < 36; ++v) {
        const glm::vec3 p = Vec3At(box->positions, v);
        EXPECT_TRUE(p.x == 99 || p.x == 101) << v;
        EXPECT_TRUE(p.y == 198 || p.y == 202) << v;
        EXPECT_TRUE(p.z == 296 || p.z == 304) << v;
        // The normal points from the centre through the face.
        EXPECT_GT(glm::dot(p - glm::vec3(100, 200, 300), Vec3At(box->normals, v)), 0.0f) << v;
        const glm::vec2 uv = Vec2At(box->texcoords, v);
        // Six vertices make a face, so vertex 30 gives 30 / 6 = 5, the -X entry. There u takes the
        // z repeat, 5, and v the y repeat, 3.
        const glm::vec2 high = highest[v / 6];
        EXPECT_TRUE(uv.x == 0 || uv.x == high.x) << v;
        EXPECT_TRUE(uv.y == 0 || uv.y == high.y) << v;
    }
    // The -X face starts at vertex 30.
    EXPECT_EQ(Vec3At(box->positions, 30), glm::vec3(99, 198, 296));
    EXPECT_EQ(Vec2At(box->texcoords, 30), glm::vec2(0, 0));
    // From vertex 30 to 31 only z changes, 296 to 304, while u goes from 0 to 5: on this face u
    // grows with +Z.
    EXPECT_EQ(Vec3At(box->positions, 31), glm::vec3(99, 198, 304));
    EXPECT_EQ(Vec2At(box->texcoords, 31), glm::vec2(5, 0));
}

TEST(PrimitiveBuildersTest, GenerateBoxGeometryAppends) {
    // The float already in positions makes the result 1 + 108 = 109; a builder that cleared its
    // output would give 108.
    std::vector<float> positions{7}, normals, texcoords;
    GenerateBoxGeometry(glm::vec3(0), glm::vec3(1), glm::vec3(1), positions, normals, texcoords);
    EXPECT_EQ(positions.size(), 1u + 36 * 3);
    EXPECT_EQ(normals.size(), 36u * 3);
    EXPECT_EQ(texcoords.size(), 36u * 2);
}

TEST(PrimitiveBuildersTest, CubeSpansItsTextureCornersWithTheBottomFaceTurned) {
    const auto cube = Primitive::MakeCube({0.25f, 0.5f}, {0.75f, 1.0f});
    ExpectBuilderDefaults(*cube, "Cube");
    ASSERT_EQ(VertexCount(*cube), 36u);
    ExpectTrianglesFaceTheirNormals(*cube);
    for (std::size_t v = 0; v < 36; ++v) {
        const glm::vec3 p = Vec3At(cube->positions, v);
        EXPECT_EQ(glm::abs(p), glm::vec3(0.5f)) << v;
    }
    // +Z starts at (-,-,+) with the low corner; -Y (vertex 18 on) starts at (-,-,-) with the low
    // corner too, where a box's -Y face has the high one.
    EXPECT_EQ(Vec3At(cube->positions, 0), glm::vec3(-0.5f, -0.5f, 0.5f));
    EXPECT_EQ(Vec2At(cube->texcoords, 0), glm::vec2(0.25f, 0.5f));
    const glm::vec2 bottom[] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f},
                                {0.25f, 1.0f}, {0.75f, 0.5f}, {0.75f, 1.0f}};
    for (std::size_t i = 0; i < 6; ++i) {
        // The -Y face is the fourth in order, so it starts after three faces of 6 vertices, at 18.
        EXPECT_EQ(Vec2At(cube->texcoords, 18 + i), bottom[i]) << i;
    }
    EXPECT_EQ(Vec3At(cube->positions, 18), glm::vec3(-0.5f));
    const auto box = Primitive::MakeBox(glm::vec3(0), glm::vec3(1), glm::vec3(1));
    // A cube is a unit box at the origin down to its vertex order. The texture coordinates on the
    // bottom face set them apart: the box starts that face at its high corner.
    EXPECT_EQ(cube->positions, box->positions);
    EXPECT_EQ(Vec2At(box->texcoords, 18), glm::vec2(1, 1));
}

TEST(PrimitiveBuildersTest, IcosahedronIsASphereOfUnsharedTriangles) {
    // Each depth step splits a triangle into four. Depth 0 gives 20 * 3 = 60 vertices, and depth 2
    // gives 20 * 16 * 3 = 960.
    for (const int32_t depth : {0, 2}) {
        const auto sphere = Primitive::MakeIcosahedron(3.0f, depth);
        ExpectBuilderDefaults(*sphere, "Icosahedron");
        ASSERT_EQ(VertexCount(*sphere), depth == 0 ? 60u : 960u);
        for (std::size_t v = 0; v < VertexCount(*sphere); ++v) {
            EXPECT_NEAR(glm::length(Vec3At(sphere->normals, v)), 1.0f, 1e-5f) << v;
            // The tolerance grows with the radius: 3 times the one allowed for a unit normal.
            EXPECT_NEAR(glm::length(Vec3At(sphere->positions, v)), 3.0f, 3e-5f) << v;
            // Texture coordinates are scaled, so v may reach 5 rather than 1.
            const float texV = Vec2At(sphere->texcoords, v).y;
            EXPECT_TRUE(texV >= 0.0f && texV <= 5.0f) << v;
        }
        ExpectTrianglesFaceTheirNormals(*sphere);
    }
}

TEST(PrimitiveBuildersTest, IcosahedronSeamRuleTurnsUOfTheBackVertex) {
    // Face 3 is (4, 5, 8), emitted as 8, 5, 4.
    const auto sphere = Primitive::MakeIcosahedron(2.0f, 0);
    // These two lengths make a unit vector, as x * x + z * z is about 1, so doubling it gives a
    // point on the sphere of radius 2.
    const float x = 0.5257311f;
    const float z = 0.8506508f;
    // Without subdivision each face takes three vertices, so face 3 starts at 9. Its corners come
    // out in reverse order, hence corner 8 first.
    EXPECT_EQ(Vec3At(sphere->positions, 9), 2.0f * glm::vec3(z, x, 0));
    EXPECT_EQ(Vec3At(sphere->positions, 10), 2.0f * glm::vec3(0, z, -x));
    EXPECT_EQ(Vec3At(sphere->positions, 11), 2.0f * glm::vec3(0, z, x));
    EXPECT_FLOAT_EQ(Vec2At(sphere->texcoords, 9).x, 3.75f);
    // The other two values fit 1.25 of u per quarter turn: 2.5 at +Z and 3.75 at +X. This vertex
    // lies at -Z, on the seam, where the same step would reach 5; 0 is expected instead.
    EXPECT_FLOAT_EQ(Vec2At(sphere->texcoords, 10).x, 0.0f);
    EXPECT_FLOAT_EQ(Vec2At(sphere->texcoords, 11).x, 2.5f);
}

TEST(PrimitiveBuildersTest, SubdivisionIntoAPrimitiveOfItsOwnCanPointInward) {
    Primitive primitive;
    // One subdivision turns the face into 4 triangles, or 12 vertices. The corners are directions
    // from the centre (10,0,0), and the results are pushed out to radius 2.
    SubdivideIcosahedronFace(primitive, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 2.0f, {10, 0, 0}, true);
    ASSERT_EQ(VertexCount(primitive), 12u);
    for (std::size_t v = 0; v < 12; ++v) {
        const glm::vec3 position = Vec3At(primitive.positions, v);
        EXPECT_NEAR(glm::length(position - glm::vec3(10, 0, 0)), 2.0f, 1e-5f);
        // A negative dot product means the normal points back towards the centre, as the last
        // argument asks.
        EXPECT_LT(glm::dot(Vec3At(primitive.normals, v), position - glm::vec3(10, 0, 0)), 0.0f);
    }
}

TEST(PrimitiveTest, TransformVerticesMovesOnlyPositions) {
    const auto plane = Primitive::MakePlane(2.0f, 2.0f, 1.0f);
    // The builder leaves this flag raised, so it is lowered first; otherwise the last check could
    // not tell whether the transform touches it. It does not, so moving vertices does not by
    // itself mark them for upload.
    plane->attributes_dirty = false;
    const std::vector<float> normals = plane->normals;
    plane->TransformVertices(glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0)));
    for (std::size_t v = 0; v < 6; ++v) {
        EXPECT_EQ(Vec3At(plane->positions, v).y, 5.0f);
    }
    EXPECT_EQ(plane->normals, normals);
    EXPECT_FALSE(plane->attributes_dirty);
}

TEST(PrimitiveTest, SlotTableListsPresentArraysUnderTheirAttributeNumbers) {
    Primitive primitive;
    primitive.position_stride = 3;
    primitive.positions = {0, 0, 0, 1, 1, 1};
    primitive.normal_stride = 3;
    primitive.normals = {0, 1, 0, 0, 1, 0};
    primitive.color_stride = 4;
    primitive.colors = std::vector<float>(8, 1.0f);
    // Target 0 stays empty while target 1 has data, which tells numbering by target index apart
    // from numbering by place in the list.
    primitive.morph_targets.resize(2);
    primitive.morph_targets[1].positions = {1, 1, 1, 1, 1, 1};
    primitive.morph_targets[1].normals = {0, 0, 1, 0, 0, 1};

    const PrimitiveVertexSlotList base = PrimitiveVertexSlots(primitive);
    // Texture coordinates and tangents are absent and get no entry, so colour follows straight
    // after normals. Morph arrays are left to the other function.
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base[0].slot, VertexAttribPosition);
    EXPECT_EQ(base[1].slot, VertexAttribNormal);
    EXPECT_EQ(base[2].slot, VertexAttribColor);
    EXPECT_EQ(base[2].components, 4u);
    // Comparing addresses shows that an entry points at the primitive's own vector, so it must not
    // outlive the primitive.
    EXPECT_EQ(base[2].values, &primitive.colors);

    const std::vector<PrimitiveSlot> morph = PrimitiveMorphSlots(primitive);
    ASSERT_EQ(morph.size(), 2u);
    // The first entry already belongs to target 1: an empty target adds no entry, and the slots of
    // later targets do not move down.
    EXPECT_EQ(morph[0].slot, VertexAttribTargetPosition1);
    EXPECT_EQ(morph[1].slot, VertexAttribTargetNormal1);
    EXPECT_EQ(morph[1].values, &primitive.morph_targets[1].normals);
}

TEST(PrimitiveDeathTest, MisfitArraysAreFatal) {
    Primitive primitive;
    primitive.position_stride = 3;
    primitive.positions = {0, 0, 0};
    primitive.morph_targets.resize(1);
    // Two vertices of morph positions against one base vertex: 6 floats where 3 would fit.
    primitive.morph_targets[0].positions = {1, 1, 1, 1, 1, 1};
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { PrimitiveMorphSlots(primitive); }), testing::ExitedWithCode(1),
                "Assert failed");
    // The death test above ran its call in a child process, so the primitive can be reused here.
    // Now the stride is wrong, as the transform needs three floats per position.
    primitive.position_stride = 2;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { primitive.TransformVertices(glm::mat4(1.0f)); }),
                testing::ExitedWithCode(1), "Assert failed");
}

TEST(MeshTest, AddPrimitiveKeepsTheListsParallel) {
    Mesh mesh;
    const auto first = std::make_shared<Primitive>();
    const auto second = std::make_shared<Primitive>();
    mesh.AddPrimitive(4, first);
    mesh.AddPrimitive(2, second);
    // Insertion order is kept, not sorted by index, so entry i of both lists describes the same
    // primitive.
    EXPECT_EQ(mesh.primitive_indices, (std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(mesh.primitives, (std::vector<std::shared_ptr<Primitive>>{first, second}));
}

TEST(MeshDeathTest, AddPrimitiveRefusesDuplicates) {
    Mesh mesh;
    mesh.name = "hull";
    const auto primitive = std::make_shared<Primitive>();
    mesh.AddPrimitive(4, primitive);
    // The index 5 is new, so only the repeated pointer can be refused.
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { mesh.AddPrimitive(5, primitive); }), testing::ExitedWithCode(1),
                "Tried to add already existing primitive to Mesh hull");
    // The reverse case: a new primitive under the taken index 4. The previous attempt ended in its
    // own process, so this mesh still holds one primitive.
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { mesh.AddPrimitive(4, std::make_shared<Primitive>()); }),
                testing::ExitedWithCode(1), "Tried to add already existing primitive index 4 to Mesh hull");
}

}  // namespace
