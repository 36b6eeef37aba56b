// The renderer's full-screen composites on a real context: the glow halo and the depth-of-field
// blur, drawn from small frame buffers and read back.
#include <array>
#include <cstdlib>
#include <vector>

#include <glm/mat4x4.hpp>

#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

constexpr int kSize = 64;

// The projection of the full-screen composites: the unit square over the whole target.
const glm::mat4 kUnitSquare(glm::vec4(2, 0, 0, 0), glm::vec4(0, 2, 0, 0), glm::vec4(0, 0, -1, 0),
                            glm::vec4(-1, -1, 0, 1));

class CompositeShadersTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        DataFile::reset();
        g_dataFileMode = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kGlTestWidth, kGlTestHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Clears the rectangle (x, y, width, height) of the bound target to a grey level.
    static void Fill(int x, int y, int width, int height, float grey) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
    }

    static int Red(int x, int y) {
        std::array<uint8_t, 4> pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel[0];
    }

    static void DrawFrom(const FBO& source) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source._textures[0]->_texture_id);
        draw_rect(0, 0, 1, 1);
    }
};

TEST_F(CompositeShadersTest, GlowAddsAHaloThatFadesWithDistance) {
    FBO glow(kSize, kSize, FBOTypeDepthBufferRGBA8, 0);
    glow.bind(true);
    Fill(28, 28, 8, 8, 1.0f);  // an emissive square in the middle
    glow.unbind();

    ShaderProgram program("data/objects3d/shaders/glow.vert", "data/objects3d/shaders/glow.frag");
    const auto composite = [&](float intensity) {
        glClear(GL_COLOR_BUFFER_BIT);
        Fill(0, 0, kSize, kSize, 0.25f);  // the frame the glow is added to
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        program.Bind();
        program.SetUniformMat4("ProjectionMatrix", kUnitSquare);
        program.SetUniformInt("u_Texture", 0);
        program.SetUniformInt("u_GlowSamples", 35);
        program.SetUniformFloat("u_GlowScale", 5.0f);
        program.SetUniformFloat("u_GlowIntensity", intensity);
        DrawFrom(glow);
        glDisable(GL_BLEND);
    };
    composite(1.0f);
    const int centre = Red(32, 32);
    const int near = Red(32, 40);   // 4 pixels off the square
    const int far = Red(32, 60);    // beyond the halo's 12.8-pixel reach
    EXPECT_GT(centre, near);
    EXPECT_GT(near, 64 + 10);       // above the frame's own grey
    EXPECT_NEAR(far, 64, 2);        // the frame is left as it was
    EXPECT_NEAR(Red(40, 32), near, 6);  // round, whatever the direction

    composite(2.0f);
    EXPECT_NEAR(Red(32, 40) - 64, 2 * (near - 64), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CompositeShadersTest, DepthOfFieldBlursOutsideTheFocusAndShowsItsDebugViews) {
    FBO scene(kSize, kSize, FBOTypeDepthTextureRGBA8, 0);
    ASSERT_TRUE(scene._depth_texture);
    glClearDepth(1.0);
    scene.bind(true);  // depth 1 everywhere: the far plane
    Fill(kSize / 2, 0, kSize / 2, kSize, 1.0f);  // a hard edge down the middle
    scene.unbind();

    ShaderProgram program("data/objects3d/shaders/dof.vert", "data/objects3d/shaders/dof.frag");
    FBO target(kSize, kSize, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    const auto composite = [&](float focusPoint, float debug) {
        if (target.is_bound()) target.unbind();
        target.bind(true);
        program.Bind();
        program.SetUniformMat4("ProjectionMatrix", kUnitSquare);
        program.SetUniformInt("tex_sharp", 0);
        program.SetUniformInt("tex_depth", 1);
        program.SetUniformFloat("focus_point", focusPoint);
        program.SetUniformFloat("focus_range", 1.0f);
        program.SetUniformFloat("focus_falloff", 10.0f);
        program.SetUniformFloat("focus_debug", debug);
        program.SetUniformInt("focus_samples", 35);
        program.SetUniformFloat("focus_scale", 10.0f);
        program.SetUniformFloat("zNear", 0.1f);
        program.SetUniformFloat("zFar", 100.0f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, scene._depth_texture->_texture_id);
        DrawFrom(scene);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    };

    composite(100.0f, 0.0f);  // in focus: the edge stays sharp
    EXPECT_LT(Red(31, 32), 5);
    EXPECT_GT(Red(32, 32), 250);

    composite(5.0f, 0.0f);  // 95 units off the focus: the edge spreads over the 6.4-pixel disc
    EXPECT_GT(Red(30, 32), 20);
    EXPECT_LT(Red(33, 32), 235);
    EXPECT_LT(Red(30, 32), Red(33, 32));
    EXPECT_LT(Red(5, 32), 5);  // far from the edge nothing changes
    EXPECT_GT(Red(58, 32), 250);

    composite(5.0f, 1.0f);  // the blur amount
    EXPECT_GT(Red(31, 32), 250);
    composite(100.0f, 1.0f);
    EXPECT_LT(Red(31, 32), 5);
    composite(5.0f, 2.0f);  // depth between near and far: the far plane is white
    EXPECT_GT(Red(31, 32), 250);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
