// Frame buffers on a real context: every layout binds, clears, restores and resolves; sample
// counts agree; resizing re-creates the attachments.
#include <array>
#include <memory>
#include <vector>

#include "support/gl_fixture.h"
#include "util/fbo/fbo.h"
#include "util/texture/texture.h"

namespace {

// Compares frame buffers with the state that GL itself reports. The tests create a buffer, bind
// it, clear it and unbind it, then query bindings, draw buffers, viewport, sizes and sample counts
// to see what bind() changes and unbind() puts back. The helpers work on the current context:
// integer() and viewport() leave it alone, but pixelOf() moves the read buffer and
// levelParameter() leaves its texture bound. pixelOf() therefore needs the wanted frame buffer
// bound for reading first. Nested buffers are unbound in the reverse order of binding, since each
// puts back what it found. Misuse ends the process, so those cases are death tests.
class FBOTest : public GlTest {
protected:
    static GLint integer(GLenum name) {
        // Zero is also what remains if GL rejects the name, so a query that fails reads as 0.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
    static std::array<GLint, 4> viewport() {
        std::array<GLint, 4> value{};
        glGetIntegerv(GL_VIEWPORT, value.data());
        return value;
    }
    static std::array<float, 4> pixelOf(GLenum buffer, int x, int y) {
        glReadBuffer(buffer);
        std::array<float, 4> pixel{};
        // Reading as floats lets 8-bit and 32-bit float attachments share the same comparisons.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
        return pixel;
    }
    static GLint levelParameter(const Texture& texture, GLenum name, GLint level = 0) {
        // The target comes from the texture because multisampled textures use a different one.
        glBindTexture(texture._tex_target, texture._texture_id);
        GLint value = 0;
        glGetTexLevelParameteriv(texture._tex_target, level, name, &value);
        return value;
    }
};

TEST_F(FBOTest, EveryLayoutBindsClearsAndRestores) {
    struct Case {
        FBOType type;
        std::size_t colors;
        bool depthTexture;
        bool mipmaps;
    };
    // Each row gives the type, the number of colour textures, whether depth is a texture, and
    // whether the colour textures have mipmaps.
    const std::vector<Case> cases{{FBOTypeDepthBufferRGBA8, 1, false, true},
                                  {FBOTypeDepthBufferThreeRGBA32F, 3, false, true},
                                  {FBOTypeDepthBufferRGBA32F, 1, false, true},
                                  {FBOTypeDepthTextureRGBA8, 1, true, true},
                                  {FBOTypeDepthBufferRGBA8NoMipmaps, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FBO fbo(16, 8, c.type, 0);
        // The constructor must bind the new buffer to attach to it, and leaves 0 bound afterwards.
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
        ASSERT_EQ(fbo._textures.size(), c.colors);
        EXPECT_EQ(fbo._depth_texture != nullptr, c.depthTexture);
        // Depth is either a texture or a render buffer, never both.
        EXPECT_EQ(fbo._depth_renderbuffer != 0, !c.depthTexture);
        EXPECT_EQ(fbo._textures[0]->name, "FBO::texture");
        EXPECT_EQ(fbo._textures[0]->_mipmaps, c.mipmaps);
        if (c.depthTexture) {
            EXPECT_EQ(fbo._depth_texture->name, "FBO::depth_texture");
        }

        // A viewport unlike both the window and the 16 x 8 buffer, so that restoring it can be
        // told from merely resetting it.
        glViewport(10, 20, 300, 200);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        fbo.bind(true);
        EXPECT_TRUE(fbo.is_bound());
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(fbo._fbo));
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 16, 8}));
        for (std::size_t i = 0; i < c.colors; ++i) {
            // Each draw buffer is mapped to the attachment of the same number. glClear writes to
            // the mapped ones only, so a missing entry would leave its texture without the clear
            // colour.
            EXPECT_EQ(integer(static_cast<GLenum>(GL_DRAW_BUFFER0 + i)), static_cast<GLint>(GL_COLOR_ATTACHMENT0 + i));
            // Pixel (15, 7) is the far corner of 16 x 8. The tolerance covers 8-bit rounding: 0.25
            // is stored as 64 / 255, about 0.251.
            const auto pixel = pixelOf(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), 15, 7);
            EXPECT_NEAR(pixel[0], 0.25f, 0.01f);
            EXPECT_NEAR(pixel[2], 0.75f, 0.01f);
        }
        fbo.unbind();
        EXPECT_FALSE(fbo.is_bound());
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_BACK);
        // The read buffer belongs to each frame buffer object, so the changes made by pixelOf() do
        // not carry over to the window.
        EXPECT_EQ(integer(GL_READ_BUFFER), GL_BACK);
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 20, 300, 200}));

        // Unbinding regenerated the mipmaps: the smallest level holds the clear colour too.
        if (c.mipmaps) {
            const Texture& color = *fbo._textures[0];
            glBindTexture(GL_TEXTURE_2D, color._texture_id);
            std::array<float, 4> texel{};
            // A 16 x 8 texture shrinks through 8 x 4, 4 x 2 and 2 x 1 to 1 x 1 at level 4, so four
            // floats hold the whole level.
            glGetTexImage(GL_TEXTURE_2D, 4, GL_RGBA, GL_FLOAT, texel.data());
            EXPECT_NEAR(texel[1], 0.5f, 0.01f);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(FBOTest, NestedBindsRestoreEveryDrawBufferAndTheReadBinding) {
    FBO outer(8, 8, FBOTypeDepthBufferThreeRGBA32F, 0);
    FBO inner(4, 4, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    FBO reader(4, 4, FBOTypeDepthBufferRGBA8NoMipmaps, 0);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, reader._fbo);
    outer.bind(false);
    // bind() takes over the read binding as well, so it is pointed at the third buffer again. Draw
    // and read now differ, and the inner buffer has to save both.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, reader._fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(1, 2, 3, 4);
    inner.bind(true);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(inner._fbo));
    // The inner buffer has one colour attachment, so its second draw buffer is unused.
    EXPECT_EQ(integer(GL_DRAW_BUFFER1), GL_NONE);
    inner.unbind();
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(outer._fbo));
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(reader._fbo));
    // All three entries of the outer buffer are checked, since restoring just the first would
    // silently drop output to the other two.
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(integer(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1);
    EXPECT_EQ(integer(GL_DRAW_BUFFER2), GL_COLOR_ATTACHMENT2);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{1, 2, 3, 4}));
    outer.unbind();
    // The outer buffer goes back to what was bound before it: the window for drawing, the third
    // buffer for reading, and the viewport at window size.
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(reader._fbo));
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, kGlTestWidth, kGlTestHeight}));
    // The read binding still names a buffer that is about to be destroyed.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FBOTest, AMultisampledBufferResolvesIntoAPlainOne) {
    FBO multisampled(16, 16, FBOTypeDepthBufferRGBA8, 4);
    FBO plain(16, 16, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    ASSERT_EQ(multisampled._textures.size(), 1u);
    const Texture& color = *multisampled._textures[0];
    EXPECT_EQ(color.name, "create_multisampled");
    EXPECT_EQ(color._tex_target, static_cast<GLenum>(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_EQ(multisampled._samples, 4);

    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    multisampled.bind(true);
    multisampled.unbind();  // no mipmaps for a multisampled texture, and no GL error either
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The target starts at zero in all channels, so magenta found in it can only come from the
    // resolve.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    plain.bind(true);
    // Despite its name the call writes to whatever is bound for drawing, here the plain buffer.
    // Both are 16 x 16, as GL wants equal sizes when it resolves samples.
    multisampled.blit_to_screen();
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(multisampled._fbo));
    // The call left the multisampled buffer bound for reading, and glReadPixels is an error on one
    // of those.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, plain._fbo);
    const auto pixel = pixelOf(GL_COLOR_ATTACHMENT0, 8, 8);
    plain.unbind();
    EXPECT_NEAR(pixel[0], 1.0f, 0.01f);
    EXPECT_NEAR(pixel[1], 0.0f, 0.01f);
    EXPECT_NEAR(pixel[3], 1.0f, 0.01f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FBOTest, MoreSamplesThanTheMachineHasAreLoweredForEveryAttachment) {
    const GLint maxSamples = integer(GL_MAX_SAMPLES);
    // The three types cover a depth render buffer, a depth texture and float colours, for which a
    // driver may support different sample counts.
    for (const FBOType type : {FBOTypeDepthBufferRGBA8, FBOTypeDepthTextureRGBA8, FBOTypeDepthBufferThreeRGBA32F}) {
        SCOPED_TRACE(static_cast<int>(type));
        // 64 is a request, and _samples holds what was really used. GL calls a frame buffer
        // complete only if its attachments agree on the sample count, so each one is asked for its
        // own.
        FBO fbo(8, 8, type, 64);
        EXPECT_GE(fbo._samples, 2);
        EXPECT_LE(fbo._samples, maxSamples);
        for (const auto& texture : fbo._textures) {
            EXPECT_EQ(levelParameter(*texture, GL_TEXTURE_SAMPLES), fbo._samples);
        }
        if (fbo._depth_texture) {
            EXPECT_EQ(levelParameter(*fbo._depth_texture, GL_TEXTURE_SAMPLES), fbo._samples);
        } else {
            glBindRenderbuffer(GL_RENDERBUFFER, fbo._depth_renderbuffer);
            GLint samples = 0;
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
            EXPECT_EQ(samples, fbo._samples);
        }
    }
}

TEST_F(FBOTest, ResizeRecreatesTheAttachmentsOnlyForANewSize) {
    for (const int samples : {0, 4}) {
        FBO fbo(16, 16, FBOTypeDepthTextureRGBA8, samples);
        // The texture name shows whether the attachments were re-created: it stays the same
        // through the next three calls, two with a side of 1 and one with the current size.
        const GLuint before = fbo._textures[0]->_texture_id;
        fbo.resize(1, 500);
        fbo.resize(500, 1);
        fbo.resize(16, 16);
        EXPECT_EQ(fbo._width, 16);
        EXPECT_EQ(fbo._textures[0]->_texture_id, before);

        fbo.resize(40, 24);
        EXPECT_EQ(fbo._width, 40);
        EXPECT_EQ(fbo._height, 24);
        // Sizes are compared here rather than names, because GL may hand out a freed name again.
        EXPECT_EQ(levelParameter(*fbo._textures[0], GL_TEXTURE_WIDTH), 40);
        EXPECT_EQ(levelParameter(*fbo._depth_texture, GL_TEXTURE_HEIGHT), 24);
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);

        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        fbo.bind(true);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 40, 24}));
        fbo.unbind();
    }
    // The loop used a depth texture; this buffer checks that a depth render buffer is re-created
    // at the new size too.
    FBO withBuffer(16, 16, FBOTypeDepthBufferRGBA8, 0);
    withBuffer.resize(32, 20);
    glBindRenderbuffer(GL_RENDERBUFFER, withBuffer._depth_renderbuffer);
    GLint width = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FBOTest, BindTextureAndSharedTexturesOutliveTheirBuffer) {
    std::shared_ptr<Texture> kept;
    {
        FBO fbo(8, 8, FBOTypeDepthBufferThreeRGBA32F, 0);
        // Binds the third colour texture to unit 0 and leaves that unit active, so the binding
        // query below asks about the right unit.
        fbo.bind_texture(2);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(fbo._textures[2]->_texture_id));
        kept = fbo._textures[1];
    }
    // The buffer gives up its share of the texture but does not delete the GL name itself, so the
    // remaining owner can go on using it.
    EXPECT_TRUE(glIsTexture(kept->_texture_id));
}

class FBODeathTest : public FBOTest {
protected:
    void SetUp() override {
        // Set before the base set-up, so that each child process starts the test afresh with its
        // own GL context.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        FBOTest::SetUp();
    }
};

TEST_F(FBODeathTest, MisuseIsFatal) {
    // A second bind() without unbind() would overwrite the saved state, and the original bindings
    // could no longer be restored.
    EXPECT_EXIT(
        {
            FBO fbo(8, 8, FBOTypeDepthBufferRGBA8, 0);
            fbo.bind(false);
            fbo.bind(false);
        },
        testing::ExitedWithCode(1), "src/util/fbo/fbo\\.cpp:[0-9]+:\nAssert failed");
    // This type has a single colour texture, so 0 is the only valid number.
    EXPECT_EXIT(
        {
            FBO fbo(8, 8, FBOTypeDepthBufferRGBA8, 0);
            fbo.bind_texture(1);
        },
        testing::ExitedWithCode(1), "Invalid texture number");
    EXPECT_EXIT(FBO(8, 8, static_cast<FBOType>(6), 0), testing::ExitedWithCode(1), "Unrecognized FBO type");
    // The constructor has already added the depth render buffer, so adding another is refused; the
    // next case does the same for a depth texture.
    EXPECT_EXIT(
        {
            FBO fbo(8, 8, FBOTypeDepthBufferRGBA8, 0);
            fbo.add_depth_buffer();
        },
        testing::ExitedWithCode(1), "Depth buffer already present!");
    EXPECT_EXIT(
        {
            FBO fbo(8, 8, FBOTypeDepthTextureRGBA8, 0);
            fbo.add_depth_texture();
        },
        testing::ExitedWithCode(1), "Trying to add depth texture to an FBO that already has one!");
}

// The height of 4 keeps the request above the minimum side of 2, so it is not ignored, and the
// failure shows up in the completeness check after the attachments are re-created.
TEST_F(FBODeathTest, AnIncompleteBufferAfterResizeIsFatal) {
    // Larger than any texture the implementation makes: the attachments cannot be complete.
    EXPECT_EXIT(
        {
            FBO fbo(8, 8, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
            fbo.resize(1 << 20, 4);
        },
        testing::ExitedWithCode(1), "Failed to resize FBO to 1048576x4");
}

}  // namespace
