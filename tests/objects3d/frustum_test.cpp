// Frustum planes from a clip transform, and the boxes that culling and bounding boxes grow.
#include <cmath>
#include <limits>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "objects3d/frustum.h"

namespace {

// A camera at (0, 0, 10) looking down -Z, 90 degrees, near 1, far 100: the renderer's argument.
Frustum CameraFrustum() {
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    return Frustum::FromMatrix(glm::transpose(projection * view));
}

TEST(FrustumTest, PlanesAreUnitLengthAndFaceInwards) {
    const Frustum frustum = CameraFrustum();
    for (const glm::vec4& plane : frustum.planes) {
        EXPECT_NEAR(glm::length(glm::vec3(plane)), 1.0f, 1e-5f);
        // The point on the view axis half-way in lies inside every plane.
        EXPECT_GT(glm::dot(glm::vec3(plane), glm::vec3(0, 0, -20)) + plane.w, 0.0f);
    }
    // Near plane 1 in front of the eye, far plane 100: z = 9 and z = -90, facing each other.
    EXPECT_NEAR(frustum.planes[4].z, -1.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[4].w, 9.0f, 1e-3f);
    EXPECT_NEAR(frustum.planes[5].z, 1.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[5].w, 90.0f, 1e-3f);
    // Left plane of a 90-degree view: x = z - 10 seen from the eye, normal (1, 0, -1) / sqrt 2.
    EXPECT_NEAR(frustum.planes[0].x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(frustum.planes[0].z, -std::sqrt(0.5f), 1e-5f);
}

TEST(FrustumTest, BoxesInsideOutsideAndAcross) {
    const Frustum frustum = CameraFrustum();
    struct Case {
        const char* what;
        glm::vec3 min;
        glm::vec3 max;
        bool visible;
    };
    const Case cases[] = {
        {"inside", {-1, -1, -1}, {1, 1, 1}, true},
        {"behind the eye", {-1, -1, 20}, {1, 1, 22}, false},
        {"beyond the far plane", {-1, -1, -200}, {1, 1, -198}, false},
        {"far off to the left", {-80, -1, -1}, {-78, 1, 1}, false},
        {"above", {-1, 40, -1}, {1, 42, 1}, false},
        {"across the left plane", {-12, -1, -1}, {-9, 1, 1}, true},
        {"across the near plane", {-1, -1, 8}, {1, 1, 11}, true},
        {"around the whole frustum", {-500, -500, -500}, {500, 500, 500}, true},
    };
    for (const Case& c : cases) {
        BoundingBox box;
        box.Grow(c.min);
        box.Grow(c.max);
        EXPECT_EQ(frustum.SphereVisible(box.Centre(), box.Radius()), c.visible) << c.what;
    }
}

TEST(FrustumTest, AnEmptyBoxIsHugeAndStaysVisible) {
    const BoundingBox box;
    EXPECT_EQ(box.min, glm::vec3(999999.0f));
    EXPECT_EQ(box.max, glm::vec3(-999999.0f));
    EXPECT_NEAR(box.Radius(), 1732049.0f, 1.0f);
    EXPECT_TRUE(CameraFrustum().SphereVisible(box.Centre(), box.Radius()));
}

TEST(FrustumTest, BoxesGrowPerAxisAndNaNGivesWay) {
    BoundingBox box;
    box.Grow({1, -2, 3});
    box.Grow({-1, 5, 2});
    EXPECT_EQ(box.min, glm::vec3(-1, -2, 2));
    EXPECT_EQ(box.max, glm::vec3(1, 5, 3));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    BoundingBox poisoned;
    poisoned.Grow({nan, 0, 0});
    EXPECT_TRUE(std::isnan(poisoned.min.x));
    poisoned.Grow({4, 0, 0});  // not comparable with NaN: replaced
    EXPECT_EQ(poisoned.min.x, 4.0f);
    EXPECT_EQ(poisoned.max.x, 4.0f);
}

}  // namespace
