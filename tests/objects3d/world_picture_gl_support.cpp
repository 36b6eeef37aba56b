/*
 * Draws a world into an offscreen RGBA8 target and returns its pixels, which tests can probe by
 * position, by colour sum or by the number of lit pixels. Each draw starts from reset GL state on
 * a black background, so a pixel with a nonzero sum was coloured by the world. The fixture clears
 * the registered data files before each test and keeps one world alive for the whole suite.
 */
#include "objects3d/world_picture_gl_support.h"

#include <algorithm>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "objects3d/objects3d.h"
#include "util/data/data.h"
#include "util/gl_state/gl_state.h"

std::unique_ptr<Objects3D> WorldGlTest::keeper_;

namespace {

void ReadPlainFiles() {
    DataFile::reset();
    g_dataFileMode = 0;
}

}  // namespace

void WorldGlTest::SetUpTestSuite() {
    GlTest::SetUpTestSuite();
    ReadPlainFiles();
    keeper_ = std::make_unique<Objects3D>();
}

void WorldGlTest::TearDownTestSuite() { keeper_.reset(); }

void WorldGlTest::SetUp() {
    GlTest::SetUp();
    ReadPlainFiles();
}

glm::ivec3 WorldPicture::at(int32_t x, int32_t y) const {
    // Positions outside the picture read the nearest edge pixel: at(-3, 5) gives pixel (0, 5). Row
    // 0 is the bottom row, as glReadPixels delivers it.
    x = std::clamp(x, 0, kWorldPictureSide - 1);
    y = std::clamp(y, 0, kWorldPictureSide - 1);
    const uint8_t* pixel = &bytes[static_cast<size_t>((y * kWorldPictureSide + x) * 4)];
    return {pixel[0], pixel[1], pixel[2]};
}

int32_t WorldPicture::sum(int32_t x, int32_t y) const {
    const glm::ivec3 c = at(x, y);
    return c.r + c.g + c.b;
}

int32_t WorldPicture::lit() const {
    int32_t count = 0;
    for (int32_t y = 0; y < kWorldPictureSide; ++y) {
        for (int32_t x = 0; x < kWorldPictureSide; ++x) count += sum(x, y) > 0 ? 1 : 0;
    }
    return count;
}

WorldPictureTarget::WorldPictureTarget()
    : target_(kWorldPictureSide, kWorldPictureSide, FBOTypeDepthBufferRGBA8NoMipmaps, 0) {}

WorldPicture WorldPictureTarget::Draw(Objects3D& world) {
    resetGLState();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    target_.bind(true);
    world.DrawSceneGraph();
    target_.unbind();
    // Checked before the readback, so an error reported here comes from drawing and not from
    // reading the pixels.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    target_.bind(false);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    WorldPicture picture{std::vector<uint8_t>(static_cast<size_t>(kWorldPictureSide * kWorldPictureSide * 4))};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWorldPictureSide, kWorldPictureSide, GL_RGBA, GL_UNSIGNED_BYTE, picture.bytes.data());
    target_.unbind();
    return picture;
}
