// Instanced transforms down the graph: fan-out, pairing and the mixed counts drawing also meets.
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

TEST(WorldMatricesTest, EqualCountsPairUp) {
    const auto result = CombineInstanceMatrices({Move(0, 1), Move(0, 2)}, {Move(10), Move(20)});
    EXPECT_EQ(Origins(result), (std::vector<glm::vec3>{{10, 1, 0}, {20, 2, 0}}));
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

}  // namespace
