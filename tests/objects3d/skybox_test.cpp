// The sky box's own camera, its cube and its misuse errors (no GL needed).
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "objects3d/skybox.h"

namespace {

TEST(SkyBoxTest, CameraIsATenthAsFarOutWithPlanesFittedToTheCube) {
    Camera scene;
    scene.LookAt({100, 20, 0}, {0, 20, 0}, {0, 1, 0});
    scene.fovY = 60.0f;
    scene.focusEnable = true;
    const Camera sky = SkyBoxCamera(scene, 500.0f);  // a sky box of size 50
    EXPECT_FLOAT_EQ(sky.zNear, 0.5f);
    EXPECT_FLOAT_EQ(sky.zFar, 5000.0f);
    EXPECT_EQ(sky.eye, glm::vec3(10, 2, 0));
    EXPECT_EQ(sky.target, glm::vec3(-90, 2, 0));
    EXPECT_EQ(sky.view, LookAtMatrix({10, 2, 0}, {-90, 2, 0}, {0, 1, 0}));
    EXPECT_FLOAT_EQ(sky.fovY, 60.0f);  // everything else is copied
    EXPECT_TRUE(sky.focusEnable);
    EXPECT_EQ(scene.eye, glm::vec3(100, 20, 0));  // the scene camera is untouched
}

TEST(SkyBoxTest, CubeIsTwelveTrianglesOverAllEightCorners) {
    std::set<int> used(kSkyBoxTriangles.begin(), kSkyBoxTriangles.end());
    EXPECT_EQ(used.size(), 8u);
    // Every triangle lies in one face of the cube: its corners share a coordinate.
    for (size_t t = 0; t < 36; t += 3) {
        int shared = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float a = kSkyBoxCorners[static_cast<size_t>(kSkyBoxTriangles[t])][axis];
            const float b = kSkyBoxCorners[static_cast<size_t>(kSkyBoxTriangles[t + 1])][axis];
            const float c = kSkyBoxCorners[static_cast<size_t>(kSkyBoxTriangles[t + 2])][axis];
            if (a == b && b == c) ++shared;
        }
        EXPECT_EQ(shared, 1) << "triangle " << t / 3;
    }
}

TEST(SkyBoxTest, StartsUninitialisedWithoutCameraAndWhite) {
    const SkyBox sky;
    EXPECT_FALSE(sky.initialised);
    EXPECT_FALSE(sky.cameraSet);
    EXPECT_EQ(sky.colour, glm::vec3(1.0f));
    EXPECT_EQ(sky.position, glm::vec3(0.0f));
    EXPECT_EQ(sky.rotation, 0.0f);
    EXPECT_EQ(sky.cubeTexture, nullptr);
}

TEST(SkyBoxTest, RenderingBeforeInitIsAnError) {
    SkyBox sky;
    sky.setCamera(Camera(), 64, 64, 1.0f);
    try {
        sky.render(0.0);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SkyBox::render() called without initializing effect!");
    }
    EXPECT_THROW(sky.setCamera(std::shared_ptr<Camera>(), 64, 64, 1.0f), std::invalid_argument);
}

}  // namespace
