// The light arrays and the shadow clip distance that the render context sends, without GL.
#include <memory>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "objects3d/context/light_uniforms.h"
#include "util/light/light.h"

TEST(ShadowClip, ASettingAbove0ScalesByTwoTenMillionths) {
    struct Case {
        float near, far, clip, expected;
    };
    const std::vector<Case> cases{
        {0.01f, 20.0f, -1.0f, (20.0f - 0.01f) * 2e-6f},
        {0.01f, 20.0f, 0.0f, (20.0f - 0.01f) * 2e-6f},
        {1.0f, 11.0f, 5.0f, 10.0f * (5.0f * 2e-7f)},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ShadowClipDistance(c.near, c.far, c.clip), c.expected) << c.clip;
    }
}

TEST(LightUniforms, DirectionsAndPositionsInViewSpace) {
    auto spot = std::make_shared<Light>();
    spot->type = 2;
    spot->SetPosition({1, 2, 3});
    spot->direction = {0, 0, -2};
    spot->innerCone = 0.25f;
    spot->color = {1, 0.5f, 0};
    auto unaimed = std::make_shared<Light>();
    // A view turned a quarter round y and moved back along z.
    const glm::mat4 view =
        glm::translate(glm::mat4(1.0f), {0, 0, -10}) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0});
    LightUniformArrays arrays;
    arrays.range = {9, 9, 9};  // left from an earlier pass: replaced, not appended to
    CollectLightUniforms({spot, unaimed}, view, arrays);
    ASSERT_EQ(arrays.direction.size(), 2U);
    ASSERT_EQ(arrays.range.size(), 2U);
    EXPECT_NEAR(arrays.direction[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(arrays.direction[0].z, 0.0f, 1e-6f);
    EXPECT_NEAR(arrays.position[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(arrays.position[0].y, 2.0f, 1e-5f);
    EXPECT_NEAR(arrays.position[0].z, -11.0f, 1e-5f);
    EXPECT_EQ(arrays.direction[1], glm::vec3(0.0f));  // never aimed: zero, not NaN
    EXPECT_FLOAT_EQ(arrays.inner_cone[0], 0.25f);
    EXPECT_FLOAT_EQ(arrays.outer_cone[0], 0.7853982f);
    EXPECT_EQ(arrays.type, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(arrays.color[0], glm::vec3(1, 0.5f, 0));
}
