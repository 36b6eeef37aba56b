/*
 * Changes OpenGL state directly, calls the code under test and reads the state back from the
 * context. One test dirties blending, culling, depth, lights, textures and matrix mode and expects
 * resetGLState to restore them while viewport and projection survive. The other resizes a bare
 * scene and expects viewport, scissor box and projection to follow. Both run on the GlTest
 * fixture, since GL calls need a current context.
 */
#include "scenes/gl_state.h"

#include "scenes/scene.h"
#include "support/gl_fixture.h"

namespace {

class GlStateTest : public GlTest {};

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(GlStateTest, ResetUndoesWhatAScenePassesOn) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A texture is bound in all eight units first; otherwise the zero bindings expected later
    // could simply be the context's initial state.
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_LIGHT3);
    glViewport(1, 2, 30, 40);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 2.0f);

    resetGLState();

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    // This has to be read before the loop below, which switches the active unit itself because the
    // binding query answers for the active unit alone.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    // The viewport and the projection stay as the scene left them.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 40);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Element 0 is the x scale: 2 is the scene's own matrix, 1 would mean that the reset had
    // loaded the identity.
    EXPECT_FLOAT_EQ(projection[0], 2.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

// Empty overrides make the scene instantiable, and resize stays the one inherited from Scene.
class SizedScene : public Scene {
public:
    void init() override {}
    void draw() override {}
};

TEST_F(GlStateTest, SceneResizeSetsViewportScissorAndIdentity) {
    SizedScene scene;
    glMatrixMode(GL_PROJECTION);
    // The scale and the projection matrix mode are both wrong on purpose before the call, so the
    // identity and GL_MODELVIEW found afterwards must come from resize.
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
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 1.0f);
}

}  // namespace
