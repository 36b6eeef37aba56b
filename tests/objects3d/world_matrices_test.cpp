// Instanced transforms down the graph: fan-out, pairing and the mixed counts drawing also meets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "objects3d/world_matrices.h"

namespace {

glm::mat4 Move(float x, float y = 0.0f) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)); }

glm::vec3 Origin(const glm::mat4& matrix) { return glm::vec3(matrix[3]); }

std::vector<glm::vec3> Origins(const std::vector<glm::mat4>& matrices) {
    std::vector<glm::vec3> origins;
    for (const glm::mat4& matrix : matrices) origins.push_back(Origin(matrix));
    return origins;
}

TEST(WorldMatricesTest, OneLocalMatrixFollowsEveryIncoming) {
    const auto result = CombineInstanceMatrices({Move(1), Move(2), Move(3), Move(4)}, {Move(0, 10)});
    EXPECT_EQ(Origins(result), (std::vector<glm::vec3>{{1, 10, 0}, {2, 10, 0}, {3, 10, 0}, {4, 10, 0}}));
}

TEST(WorldMatricesTest, SeveralLocalMatricesFanOutFromOne) {
    const auto result = CombineInstanceMatrices({Move(0, 5)}, {Move(1), Move(2), Move(3), Move(4)});
    EXPECT_EQ(Origins(result), (std::vector<glm::vec3>{{1, 5, 0}, {2, 5, 0}, {3, 5, 0}, {4, 5, 0}}));
}

TEST(WorldMatricesTest, EqualCountsCombineEveryPairAsDrawingDoes) {
    // Pairing them up instead would leave half of the drawn instances out of boxes and culling.
    const std::vector<glm::mat4> parents{Move(0, 1), Move(0, 2)};
    const std::vector<glm::mat4> locals{Move(10), Move(20)};
    const auto result = CombineInstanceMatrices(parents, locals);
    EXPECT_EQ(Origins(result), (std::vector<glm::vec3>{{10, 1, 0}, {20, 1, 0}, {10, 2, 0}, {20, 2, 0}}));
    std::vector<glm::mat4> drawn;
    DrawWorldMatrices(parents, locals, drawn);
    EXPECT_EQ(result, drawn);
}

TEST(WorldMatricesTest, DifferentCountsCombineEveryPairParentMajor) {
    // Two local matrices under three incoming ones: six, in the order drawing uses.
    const auto result = CombineInstanceMatrices({Move(0, 1), Move(0, 2), Move(0, 3)}, {Move(10), Move(20)});
    EXPECT_EQ(Origins(result), (std::vector<glm::vec3>{
                                   {10, 1, 0}, {20, 1, 0}, {10, 2, 0}, {20, 2, 0}, {10, 3, 0}, {20, 3, 0}}));
}

TEST(WorldMatricesTest, ParentTimesLocalNotTheOtherWayRound) {
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    const auto result = CombineInstanceMatrices({turn}, {Move(1)});
    const glm::vec3 origin = Origin(result[0]);
    EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.y, 1.0f, 1e-6f);
}


// Whether two matrices hold the same floats bit for bit, a NaN matching any NaN: which NaN an
// operation passes on depends on its operand order, which the compiler may swap even in GLM's own
// code.
bool SameBits(const glm::mat4& a, const glm::mat4& b) {
    for (int entry = 0; entry < 16; ++entry) {
        const float x = a[entry / 4][entry % 4];
        const float y = b[entry / 4][entry % 4];
        if (std::isnan(x) != std::isnan(y) || (!std::isnan(x) && std::memcmp(&x, &y, sizeof(x)) != 0)) return false;
    }
    return true;
}

// The per-instance products are GLM's own, bit for bit (the same operations in the same order),
// also for the awkward values: negative zero, infinities, NaN, denormals, rounding-sensitive
// fractions.
TEST(WorldMatricesTest, ProductsEqualGlmBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {0.1f, -0.0f, 3.0e38f, 1e-40f, -7.25f, 0.3333333f, inf, 1.0f, 0.0f,
                                       std::numeric_limits<float>::quiet_NaN(), -inf, 2.0f, 1e-7f, -3.0f, 5.5f};
    std::vector<glm::mat4> matrices;
    for (size_t start = 0; start < values.size(); ++start) {
        glm::mat4 m;
        for (int entry = 0; entry < 16; ++entry) m[entry / 4][entry % 4] = values[(start + entry * 7) % values.size()];
        matrices.push_back(m);
        matrices.push_back(glm::rotate(Move(values[start] * 0.01f, 1.5f), 0.1f * static_cast<float>(start),
                                       glm::vec3(1.0f, 2.0f, 3.0f)));
    }
    const std::vector<glm::mat4> one{matrices[3]};
    std::vector<glm::mat4> out;
    for (const auto& [incoming, local] : {std::pair{one, matrices}, std::pair{matrices, one},
                                          std::pair{matrices, matrices}}) {
        CombineInstanceMatricesInto(incoming, local, out);
        ASSERT_EQ(out.size(), incoming.size() * local.size());
        for (size_t k = 0; k < out.size(); ++k) {
            EXPECT_TRUE(SameBits(out[k], incoming[k / local.size()] * local[k % local.size()])) << k;
        }
    }
    DrawWorldMatrices(one, matrices, out);
    for (size_t k = 0; k < out.size(); ++k) EXPECT_TRUE(SameBits(out[k], one[0] * matrices[k])) << k;
}

}  // namespace
