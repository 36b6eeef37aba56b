/*
 * Runs a light's shadow pass on a real GL context and inspects the depth cube it fills.
 * BeginShadowPass() creates or resizes the cube and framebuffer, binds them and clears the depth;
 * EndShadowPass() puts the caller's framebuffer, buffers and viewport back, so the two must be
 * called as a pair. The last test draws a wall between them with a layered program and reads the
 * faces back through FaceCentreDepth().
 */
#include <array>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "support/gl_fixture.h"
#include "util/light/light.h"

namespace {

// Small, because only centre texels are read back, and different from the 4096 a light starts
// with, so a pass that ignored shadowSize would be noticed.
constexpr int32_t kShadowSize = 16;

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A failed compile is reported with its source but does not stop the test; the shader is returned
// all the same and the link check follows.
GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE) << source;
    return shader;
}

// Draws every triangle into all six layers through the light's face matrices, as the renderer's
// depth-write pass does.
GLuint LayeredDepthProgram() {
    // The geometry shader emits 6 faces * 3 vertices = 18, the declared maximum. gl_Layer picks
    // the cube face, which works only with a layered attachment. The fragment shader can be empty
    // because depth is written without it.
    const GLuint program = glCreateProgram();
    const GLuint shaders[] = {
        compile(GL_VERTEX_SHADER, "#version 330 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n"),
        compile(GL_GEOMETRY_SHADER,
                "#version 330\n"
                "layout(triangles) in;\n"
                "layout(triangle_strip, max_vertices = 18) out;\n"
                "uniform mat4 faces[6];\n"
                "void main() {\n"
                "  for (int face = 0; face < 6; ++face) {\n"
                "    gl_Layer = face;\n"
                "    for (int i = 0; i < 3; ++i) { gl_Position = faces[face] * gl_in[i].gl_Position; EmitVertex(); }\n"
                "    EndPrimitive();\n"
                "  }\n"
                "}\n"),
        compile(GL_FRAGMENT_SHADER, "#version 330\nvoid main() {}\n"),
    };
    for (const GLuint shader : shaders) glAttachShader(program, shader);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    // Attached shaders are only marked here; GL frees them once the program is deleted.
    for (const GLuint shader : shaders) glDeleteShader(shader);
    return program;
}

float FaceCentreDepth(GLuint cube, int face) {
    // -1 lies outside the depth range, so a read that wrote nothing cannot pass for a real depth.
    std::vector<float> depth(kShadowSize * kShadowSize, -1.0f);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                  depth.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // With size 16 this is index 8 * 16 + 8 = 136, one of the four texels around the centre.
    return depth[(kShadowSize / 2) * kShadowSize + kShadowSize / 2];
}

class ShadowPassTest : public GlTest {};

TEST_F(ShadowPassTest, BindsTheLayeredCubeAndRestoresTheState) {
    Light light;
    light.shadowSize = kShadowSize;
    // The viewport and both buffers get unusual values, so that a restore to fixed defaults would
    // not pass for a restore of the caller's state.
    glViewport(3, 4, 50, 60);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_FRONT);

    light.BeginShadowPass();
    ASSERT_NE(light.shadowCubeTexture, 0u);
    ASSERT_NE(light.shadowFramebuffer, 0u);
    EXPECT_EQ(light.shadowAllocatedSize, kShadowSize);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(light.shadowFramebuffer));
    // The draw buffer belongs to the bound framebuffer, so this reads the shadow framebuffer's
    // setting. It has depth only and no colour to draw to.
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_NONE);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, kShadowSize, kShadowSize}));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint layered = GL_FALSE;
    // Layered means that the whole cube is attached, not one face, which lets a single draw reach
    // all six.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_LAYERED,
                                          &layered);
    EXPECT_EQ(layered, GL_TRUE);
    light.EndShadowPass();

    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    // These two describe the default framebuffer, so they are meaningful only once binding 0 is
    // back.
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_BACK);
    EXPECT_EQ(integer(GL_READ_BUFFER), GL_FRONT);
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{3, 4, 50, 60}));

    // A second pass reuses the objects of the first.
    const GLuint cube = light.shadowCubeTexture;
    const GLuint framebuffer = light.shadowFramebuffer;
    light.BeginShadowPass();
    light.EndShadowPass();
    EXPECT_EQ(light.shadowCubeTexture, cube);
    EXPECT_EQ(light.shadowFramebuffer, framebuffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowPassTest, ARaisedSizeGrowsTheFacesOfTheSameCube) {
    Light light;
    // Starts at 8 so that the later request for 16 forces new storage. The texture name must stay
    // the same, so that a copy of it held elsewhere remains valid.
    light.shadowSize = kShadowSize / 2;
    light.BeginShadowPass();
    light.EndShadowPass();
    const GLuint cube = light.shadowCubeTexture;
    light.shadowSize = kShadowSize;
    light.BeginShadowPass();
    light.EndShadowPass();
    EXPECT_EQ(light.shadowCubeTexture, cube);
    EXPECT_EQ(light.shadowAllocatedSize, kShadowSize);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    // Each face has its own storage, and a cube is complete only if all six have the same size, so
    // one face left at 8 would spoil it.
    for (GLenum face = 0; face < 6; ++face) {
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, kShadowSize) << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowPassTest, FrontFaceCullingIsPushedAndPopped) {
    Light light;
    light.shadowSize = kShadowSize;
    light.cullFront = true;
    glCullFace(GL_BACK);
    glDepthFunc(GL_LESS);
    light.BeginShadowPass();
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    // A depth of 1 inside the pass and 0 after it shows one push matched by one pop. An unmatched
    // push would pile up with every pass until the stack overflows.
    EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 1);
    glDepthFunc(GL_ALWAYS);  // depth state changed inside the pass comes back with the pop
    light.EndShadowPass();
    EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    glCullFace(GL_BACK);
}

TEST_F(ShadowPassTest, RendersDepthIntoTheFaceThatSeesTheCaster) {
    Light light;
    light.shadowSize = kShadowSize;
    // Off the origin on purpose: the wall at x = 3 is then 2 units away, and matrices that ignored
    // the position would be used with the wrong distance.
    light.SetPosition({1.0f, 0.0f, 0.0f});
    const GLuint program = LayeredDepthProgram();

    // GL writes no depth while the depth test is off. Culling is off so that the wall's winding
    // does not matter.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    light.BeginShadowPass();
    glUseProgram(program);
    // Uploads six matrices from the address of the first, so they must lie one after another in
    // memory. glUniform calls act on the program in use, so glUseProgram comes first.
    glUniformMatrix4fv(glGetUniformLocation(program, "faces"), 6, GL_FALSE,
                       glm::value_ptr(light.faceViewProjections[0]));
    // A wall two units from the light on its +X side.
    glBegin(GL_TRIANGLES);
    // At distance 2 a 90 degree face sees 2 units to each side, so a wall reaching 3 covers face 0
    // completely. Its edges spill into neighbouring faces but stay away from their centres.
    glVertex3f(3.0f, -3.0f, -3.0f);
    glVertex3f(3.0f, 3.0f, -3.0f);
    glVertex3f(3.0f, 3.0f, 3.0f);
    glVertex3f(3.0f, -3.0f, -3.0f);
    glVertex3f(3.0f, 3.0f, 3.0f);
    glVertex3f(3.0f, -3.0f, 3.0f);
    glEnd();
    glUseProgram(0);
    light.EndShadowPass();

    // With near 0.01 and far 20, distance 2 gives a depth of 20 * 1.99 / (2 * 19.99), about
    // 0.9955. That is close to the cleared value of 1, yet clearly below it.
    const float wall = FaceCentreDepth(light.shadowCubeTexture, 0);
    EXPECT_GT(wall, 0.0f);
    EXPECT_LT(wall, 1.0f);
    // A depth of 1 is the cleared value, so nothing was drawn at the centre of these faces.
    for (int face = 1; face < 6; ++face) {
        EXPECT_FLOAT_EQ(FaceCentreDepth(light.shadowCubeTexture, face), 1.0f) << "face " << face;
    }

    // The next pass clears the cube again.
    light.BeginShadowPass();
    // Nothing is drawn in this pass, so a wall still present in face 0 would mean that the clear
    // was missed.
    light.EndShadowPass();
    EXPECT_FLOAT_EQ(FaceCentreDepth(light.shadowCubeTexture, 0), 1.0f);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
