/*
 * Disturbs OpenGL state by hand, calls resetGLState() and queries the state back. The first test
 * acts like a scene that leaves textures, blending and depth settings behind, and also checks that
 * the viewport and projection survive. The second goes through a longer list with tables of
 * expected values. Both need a current GL context and end by checking that no GL error is
 * recorded.
 */
#include "util/gl_state/gl_state.h"

#include <vector>

#include "support/gl_fixture.h"

namespace {

class GlStateTest : public GlTest {};

// Has room for one value only. States that return several, such as GL_VIEWPORT or GL_POLYGON_MODE,
// would write past it and are queried into arrays instead.
GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(GlStateTest, ResetUndoesWhatAScenePassesOn) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Bindings are kept per texture unit, so a reset that cleared only the active unit would fail
    // on the other seven.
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
    // Makes the first projection entry 2, which later tells a matrix left alone from one reset to
    // identity, where it would be 1.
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
    // Has to be read before the loop below, which switches the active unit itself.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
    }
    // The loop ends on unit 7; unit 0 is selected again so that the test leaves the unit where the
    // reset put it.
    glActiveTexture(GL_TEXTURE0);
    // The viewport and the projection stay as the scene left them.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 40);
    GLfloat projection[16];
    // Matrices can be read by name whatever the matrix mode is, so the switch to GL_MODELVIEW does
    // not matter here.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

// Every state of the list, disturbed first and queried back afterwards.
TEST_F(GlStateTest, ResetSetsEveryListedState) {
    // Each value set from here to the reset differs from the one expected afterwards. A state that
    // already held its expected value would pass even if the reset skipped it.
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3.0f);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    glBlendFunc(GL_ONE, GL_ONE);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    for (const GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) {
        glEnable(coordinate);
    }
    // The mode decides which matrix glScalef changes. The texture matrix is kept per unit, and
    // this one belongs to the unit active now, before the switch to unit 5.
    glMatrixMode(GL_TEXTURE);
    glScalef(4.0f, 4.0f, 4.0f);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glDisable(GL_LIGHT0);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glClearDepth(0.5);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glShadeModel(GL_FLAT);
    GLuint texture1d = 0;
    glGenTextures(1, &texture1d);
    glBindTexture(GL_TEXTURE_1D, texture1d);
    glEnable(GL_FRAMEBUFFER_SRGB);
    // Unit 5 is active when the reset starts, while the texture state above was set on the unit
    // active before. A reset working only on the current unit would leave that state behind.
    glActiveTexture(GL_TEXTURE5);

    resetGLState();

    const struct {
        const char* what;
        GLenum name;
        GLint expected;
    } integers[] = {
        {"light model two side", GL_LIGHT_MODEL_TWO_SIDE, 1},
        {"light model local viewer", GL_LIGHT_MODEL_LOCAL_VIEWER, 1},
        {"colour control", GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR},
        {"blend source", GL_BLEND_SRC, GL_SRC_ALPHA},
        {"blend destination", GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
        {"perspective hint", GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST},
        {"cull face", GL_CULL_FACE_MODE, GL_BACK},
        {"front face", GL_FRONT_FACE, GL_CCW},
        {"colour material face", GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
        {"colour material parameter", GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
        {"depth function", GL_DEPTH_FUNC, GL_LESS},
        {"shade model", GL_SHADE_MODEL, GL_SMOOTH},
        {"1D texture", GL_TEXTURE_BINDING_1D, 0},
        {"active unit", GL_ACTIVE_TEXTURE, GL_TEXTURE0},
        {"matrix mode", GL_MATRIX_MODE, GL_MODELVIEW},
    };
    for (const auto& entry : integers) {
        EXPECT_EQ(integer(entry.name), entry.expected) << entry.what;
    }
    // This query returns two values, the front mode and the back mode.
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);

    const struct {
        GLenum capability;
        bool enabled;
    } capabilities[] = {
        {GL_TEXTURE_CUBE_MAP_SEAMLESS, true}, {GL_TEXTURE_GEN_S, false}, {GL_TEXTURE_GEN_T, false},
        {GL_TEXTURE_GEN_R, false},            {GL_TEXTURE_GEN_Q, false}, {GL_ALPHA_TEST, false},
        {GL_COLOR_MATERIAL, true},            {GL_LIGHT0, true},         {GL_LIGHT7, false},
        {GL_MULTISAMPLE, true},               {GL_NORMALIZE, true},      {GL_TEXTURE_1D, false},
        {GL_TEXTURE_2D, false},               {GL_TEXTURE_CUBE_MAP, false}, {GL_FRAMEBUFFER_SRGB, false},
    };
    for (const auto& entry : capabilities) {
        EXPECT_EQ(glIsEnabled(entry.capability) == GL_TRUE, entry.enabled) << std::hex << entry.capability;
    }

    // Sized for the texture matrix, the largest result read here. The colours fill four entries,
    // the line width and clear depth one.
    GLfloat values[16];
    glGetFloatv(GL_LINE_WIDTH, values);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, values);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, values);
    EXPECT_EQ(std::vector<GLfloat>(values, values + 4), std::vector<GLfloat>(4, 0.0f));
    glGetFloatv(GL_CURRENT_COLOR, values);
    EXPECT_EQ(std::vector<GLfloat>(values, values + 4), std::vector<GLfloat>(4, 1.0f));
    // Entries 0 and 10 are the x and z scales, both multiplied by 4 before the reset. The matrix
    // read is that of the active unit, which the reset has set to unit 0.
    glGetFloatv(GL_TEXTURE_MATRIX, values);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    EXPECT_FLOAT_EQ(values[10], 1.0f);
    // GL keeps an error recorded until it is read, so a check at the end also covers the calls
    // before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture1d);
}

}  // namespace
