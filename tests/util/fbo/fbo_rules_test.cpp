// Frame-buffer rules without GL: layouts, resize targets and status texts.
#include <gtest/gtest.h>

#include "util/fbo/fbo.h"

namespace {

// Checks the decisions a frame buffer makes before it touches GL. One function maps a type to its
// colour and depth attachments, one turns a requested size into the size to use or into nothing,
// and one turns a status code into a message. None of them needs a context: they take plain
// values, and whether textures may have any size is passed in as a flag. An unknown type ends the
// process, so it is tried in a child process.
TEST(FBOLayout, EachTypeHasItsAttachments) {
    const FBOLayout one = FBOLayoutForType(FBOTypeDepthBufferRGBA8);
    EXPECT_FALSE(one.depth_texture);
    ASSERT_EQ(one.colors.size(), 1u);
    EXPECT_EQ(one.colors[0].internal_format, static_cast<GLenum>(GL_RGBA8));
    EXPECT_TRUE(one.colors[0].mipmaps);

    const FBOLayout two = FBOLayoutForType(FBOTypeDepthBufferThreeRGBA32F);
    ASSERT_EQ(two.colors.size(), 3u);
    for (const FBOColorAttachment& color : two.colors) {
        EXPECT_EQ(color.internal_format, static_cast<GLenum>(GL_RGBA32F));
        EXPECT_TRUE(color.mipmaps);
    }
    EXPECT_EQ(FBOLayoutForType(FBOTypeDepthBufferRGBA32F).colors.at(0).internal_format,
              static_cast<GLenum>(GL_RGBA32F));
    EXPECT_TRUE(FBOLayoutForType(FBOTypeDepthTextureRGBA8).depth_texture);
    const FBOLayout five = FBOLayoutForType(FBOTypeDepthBufferRGBA8NoMipmaps);
    EXPECT_FALSE(five.depth_texture);
    EXPECT_FALSE(five.colors.at(0).mipmaps);
}

TEST(FBOLayoutDeathTest, UnknownTypesAreFatal) {
    // These values lie just outside the known types on either side, so the cast produces a type
    // that no case handles.
    for (const int type : {0, 6}) {
        EXPECT_EXIT(FBOLayoutForType(static_cast<FBOType>(type)), testing::ExitedWithCode(1),
                    "src/util/fbo/fbo\\.cpp:[0-9]+:\nUnrecognized FBO type");
    }
}

// An empty result means keep the current size. One side below 2 is enough for that, whatever the
// other is, and 2 x 2 is the smallest size accepted.
TEST(FBOResize, SidesBelowTwoChangeNothing) {
    EXPECT_FALSE(FBOResizeTarget(1, 500, true));
    EXPECT_FALSE(FBOResizeTarget(500, 1, true));
    EXPECT_FALSE(FBOResizeTarget(0, 0, false));
    EXPECT_EQ(FBOResizeTarget(2, 2, true), (std::pair{2, 2}));
    EXPECT_EQ(FBOResizeTarget(1000, 600, true), (std::pair{1000, 600}));
}

// The side is the largest power of two strictly below the requested width, and the height plays no
// part: 1000 gives 512, 1024 also gives 512, and 1025 gives 1024. The minimum of 2 applies to the
// request, not the result, so a width of 2 ends up as 1.
TEST(FBOResize, WithoutNonPowerOfTwoTexturesTheBufferTurnsSquare) {
    EXPECT_EQ(FBOResizeTarget(1000, 600, false), (std::pair{512, 512}));
    EXPECT_EQ(FBOResizeTarget(1024, 768, false), (std::pair{512, 512}));
    EXPECT_EQ(FBOResizeTarget(1025, 768, false), (std::pair{1024, 1024}));
    EXPECT_EQ(FBOResizeTarget(2, 300, false), (std::pair{1, 1}));
    EXPECT_EQ(FBOResizeTarget(3, 300, false), (std::pair{2, 2}));
}

TEST(FBOStatus, EveryIncompleteStatusHasItsText) {
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_COMPLETE), "");
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT),
              "FBO error: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT),
              "FBO error: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
    // This status and the next are written as numbers because the core GL headers have no names
    // for them; they come from the older EXT extension.
    EXPECT_EQ(FramebufferStatusText(0x8CD9), "FBO error: GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS");
    EXPECT_EQ(FramebufferStatusText(0x8CDA), "FBO error: GL_FRAMEBUFFER_INCOMPLETE_FORMATS");
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER),
              "FBO error: GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER");
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER),
              "FBO error: GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER");
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_UNSUPPORTED), "FBO error: GL_FRAMEBUFFER_UNSUPPORTED");
    EXPECT_EQ(FramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE),
              "FBO error: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE");
    // The text for an unknown status ends in a space, and the comparison is exact.
    EXPECT_EQ(FramebufferStatusText(0x1234), "FBO error: Unknown error ");
}

}  // namespace
