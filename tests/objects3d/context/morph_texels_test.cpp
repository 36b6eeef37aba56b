// The morph offsets of a primitive laid out as vertex texels, without GL.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "objects3d/primitive.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

// Float index of component c of the texel for `slot` of vertex v.
std::size_t at(std::size_t v, int32_t slot, std::size_t c) {
    // A vertex owns 16 texels of 3 floats, and slots count from the first target attribute.
    // Component 2 of the first slot of vertex 1 is (1 * 16 + 0) * 3 + 2 = 50.
    return (v * 16 + static_cast<std::size_t>(slot - VertexAttribTargetPosition0)) * 3 + c;
}

}  // namespace

// The two targets carry different lists, so a layout that packs only the lists present, instead of
// giving each slot its fixed place, would put target 1's normals at the wrong index.
TEST(MorphTexels, EachSlotLandsAtItsAttributeNumber) {
    Primitive primitive;
    primitive.position_stride = 3;
    primitive.normal_stride = 3;
    primitive.positions = {0, 0, 0, 1, 1, 1};
    primitive.normals = {0, 1, 0, 0, 1, 0};
    primitive.morph_targets.resize(2);
    primitive.morph_targets[0].positions = {1, 2, 3, 4, 5, 6};
    primitive.morph_targets[1].normals = {7, 8, 9, 10, 11, 12};
    const std::vector<float> texels = PrimitiveMorphTexels(primitive);
    ASSERT_EQ(texels.size(), 2U * 16 * 3);
    EXPECT_EQ(texels[at(0, VertexAttribTargetPosition0, 0)], 1.0f);
    EXPECT_EQ(texels[at(1, VertexAttribTargetPosition0, 2)], 6.0f);
    // Target 1's normal for vertex 0 is (7, 8, 9), so component 1 is 8; vertex 1 starts at 10.
    EXPECT_EQ(texels[at(0, VertexAttribTargetNormal1, 1)], 8.0f);
    EXPECT_EQ(texels[at(1, VertexAttribTargetNormal1, 0)], 10.0f);
    // Lists a target lacks stay zero.
    EXPECT_EQ(texels[at(1, VertexAttribTargetPosition1, 0)], 0.0f);
    EXPECT_EQ(texels[at(1, VertexAttribTargetTangent3, 2)], 0.0f);
}

// Two ways to have no offsets: no targets at all, and a target whose lists are all empty. Both
// must give an empty result, not a block of zeros.
TEST(MorphTexels, NoOffsetsNoTexels) {
    Primitive primitive;
    primitive.position_stride = 3;
    primitive.positions = {0, 0, 0};
    EXPECT_TRUE(PrimitiveMorphTexels(primitive).empty());
    primitive.morph_targets.resize(1);
    EXPECT_TRUE(PrimitiveMorphTexels(primitive).empty());
}

TEST(MorphTexelsDeathTest, AListOfAnotherLengthIsRefused) {
    Primitive primitive;
    primitive.position_stride = 3;
    primitive.positions = {0, 0, 0, 1, 1, 1};
    // Two vertices need six position floats and this target brings three, enough for one vertex
    // only.
    primitive.morph_targets.push_back(MorphTarget{{1, 2, 3}, {}, {}});
    EXPECT_EXIT(PrimitiveMorphTexels(primitive), testing::ExitedWithCode(1), "Assert failed");
}

TEST(MorphTexelsDeathTest, MoreTargetsThanTheTexelsHoldAreRefused) {
    // Five tangent targets or seventeen position targets would reach past a vertex's 16 texels.
    for (const auto& [targets, tangents] : {std::pair{5U, true}, std::pair{17U, false}}) {
        SCOPED_TRACE(targets);
        Primitive primitive;
        primitive.position_stride = 3;
        primitive.tangent_stride = 3;
        primitive.positions = {0, 0, 0};
        primitive.tangents = {1, 0, 0};
        // Every target has a full offset for the single vertex, so the list lengths are valid and
        // only the number of targets can end the process.
        for (unsigned k = 0; k < targets; ++k)
            primitive.morph_targets.push_back(tangents ? MorphTarget{{}, {}, {0, 1, 0}} : MorphTarget{{0, 1, 0}, {}, {}});
        EXPECT_EXIT(PrimitiveMorphTexels(primitive), testing::ExitedWithCode(1),
                    "Maximum 4 morph targets supported as of now!");
    }
}
