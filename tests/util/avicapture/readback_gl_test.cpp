#include <gtest/gtest.h>

#include <vector>

#include "support/gl_fixture.h"
#include "util/avicapture.h"
#include "util/aviwriter.h"

namespace {

class CaptureReadbackTest : public GlTest {};

// A frame buffer of a width whose rows are not a multiple of 4 bytes, read as capture reads the
// back buffer: packed rows into a buffer of padded rows, then padded in place. Under the address
// sanitizer a read with the default pack alignment into a buffer of packed rows would overflow.
TEST_F(CaptureReadbackTest, OddWidthReadsIntoPaddedAviRows) {
    constexpr int32_t kWidth = 1366;
    constexpr int32_t kHeight = 3;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // Red everywhere, a blue last column and a green bottom row.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(kWidth - 1, 0, 1, kHeight);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, kWidth - 1, 1);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> frame(AVIWriter::frame_bytes(kWidth, kHeight), 0xAA);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGR, GL_UNSIGNED_BYTE, frame.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(pad_rows_for_avi(frame, kWidth, kHeight));

    const size_t stride = 4100;
    ASSERT_EQ(frame.size(), stride * kHeight);
    for (size_t row = 0; row < kHeight; ++row) {  // bottom row first
        for (size_t x = 0; x < kWidth; ++x) {
            const uint8_t* bgr = &frame[row * stride + x * 3];
            const bool blue = x == kWidth - 1;
            const bool green = !blue && row == 0;
            ASSERT_EQ(bgr[0], blue ? 255 : 0) << row << ", " << x;
            ASSERT_EQ(bgr[1], green ? 255 : 0) << row << ", " << x;
            ASSERT_EQ(bgr[2], !blue && !green ? 255 : 0) << row << ", " << x;
        }
        EXPECT_EQ(frame[row * stride + stride - 2], 0);
        EXPECT_EQ(frame[row * stride + stride - 1], 0);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

}  // namespace
