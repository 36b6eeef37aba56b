/*
 * Checks that resizing a scene stores the new size on it, applies that size to the GL viewport and
 * scissor box, and leaves an identity projection with the modelview matrix selected.
 */
#include "scenes/scene.h"

#include "support/gl_fixture.h"

namespace {

class SceneGlTest : public GlTest {};

class SizedScene : public Scene {
public:
    void init() override {}
    void draw() override {}
};

TEST_F(SceneGlTest, SceneResizeSetsViewportScissorAndIdentity) {
    SizedScene scene;
    // Without this scale the projection could already be identity, and the last check would pass
    // even if resize never touched it.
    glMatrixMode(GL_PROJECTION);
    glScalef(3.0f, 3.0f, 3.0f);
    scene.resize(48, 20);
    EXPECT_EQ(scene.width, 48);
    EXPECT_EQ(scene.height, 20);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint scissor[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(viewport[2], 48);
    EXPECT_EQ(scissor[3], 20);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 1.0f);
}

}  // namespace
