// Camera::ApplyProjection on a real context: the viewport and the fixed-function matrices it sets.
#include <array>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/gl_fixture.h"
#include "util/camera/camera.h"

namespace {

class CameraGlTest : public GlTest {};

// OpenGL returns the 16 values column by column, which is also how glm stores them, so they can be
// compared without a transpose.
glm::mat4 GlMatrix(GLenum name) {
    glm::mat4 matrix(0.0f);
    glGetFloatv(name, glm::value_ptr(matrix));
    return matrix;
}

TEST_F(CameraGlTest, ApplyProjectionSetsTheLetterboxAndBothMatrices) {
    Camera camera;
    camera.LookAt({0.0f, 1.0f, 4.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    camera.shakeOffset = {0.1f, -0.2f, 0.3f};
    const glm::mat4 projection = camera.ApplyProjection(1920, 1080, 21.0f / 9.0f);

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    // 1920 / (21 / 9) = 822.86 is cut to 822 rows, and the 258 left over are shared as (1080 -
    // 822) / 2 = 129 below and above.
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 129, 1920, 822}));
    EXPECT_EQ(projection, camera.projection);
    EXPECT_EQ(GlMatrix(GL_PROJECTION_MATRIX), projection);
    // The shake is multiplied in to the right of the view, so it shifts the world before the view
    // turns it. camera.view itself stays free of it.
    EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), glm::translate(camera.view, camera.shakeOffset));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    camera.ApplyProjection(1920, 1080, 16.0f / 9.0f);
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 1920, 1080}));

    // ApplyProjection leaves its viewport and both matrices in the context, so they are put back
    // here.
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class CameraGlDeathTest : public CameraGlTest {
protected:
    void SetUp() override {
        // In this style the child process runs the test again from its start, so it goes through
        // SetUp itself instead of inheriting a context halfway through.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        CameraGlTest::SetUp();
    }
};

TEST_F(CameraGlDeathTest, ApplyProjectionRefusesWildSizesAndNegativePlanes) {
    EXPECT_EXIT(Camera().ApplyProjection(10001, 1080, 1.0f), testing::ExitedWithCode(1),
                "Sanity check failed on width/height 10001/1080");
    EXPECT_EXIT(
        {
            Camera camera;
            camera.SetNearFar(-0.1f, 100.0f);
            camera.ApplyProjection(640, 480, 4.0f / 3.0f);
        },
        testing::ExitedWithCode(1), "Invalid znear/zfar of -0.1/100");
}

}  // namespace
