// Textures on a real context: loading through the data layer, creation rules, render targets,
// uploads and fitted drawing.
#include <unistd.h>

#include <array>
#include <memory>
#include <vector>

#include "support/data_folder.h"
#include "support/gl_fixture.h"
#include "util/fbo/fbo.h"
#include "util/texture/image_bytes.h"
#include "util/texture/texture.h"

namespace {

// Each test gets a fresh fixture: the GL context from GlTest, then a temporary data folder of its
// own. The static readers ask GL, not the object's fields, and leave the texture bound, which some
// later glGetTexImage calls depend on.
class TextureTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        folder_ = std::make_unique<TempDataFolder>();
    }
    void TearDown() override { folder_.reset(); }

    const TempDataFolder& folder() const { return *folder_; }

    // Binds to the texture's own target, so one helper serves every target that has such
    // parameters. The binding stays afterwards.
    static GLint parameter(const Texture& texture, GLenum name) {
        glBindTexture(texture._tex_target, texture._texture_id);
        GLint value = 0;
        glGetTexParameteriv(texture._tex_target, name, &value);
        return value;
    }
    // Looks at level 0 only. Like parameter() it leaves the texture bound.
    static GLint levelParameter(const Texture& texture, GLenum name) {
        glBindTexture(texture._tex_target, texture._texture_id);
        GLint value = 0;
        glGetTexLevelParameteriv(texture._tex_target, 0, name, &value);
        return value;
    }

private:
    // Held by pointer so that it can be made in SetUp after the base class is ready and dropped in
    // TearDown; folder() may only be called between the two.
    std::unique_ptr<TempDataFolder> folder_;
};

// Rows told apart by their first byte: 10, 20, 30 from the top of the picture.
std::vector<uint8_t> threeRows(int channels) {
    std::vector<uint8_t> samples;
    for (int row = 0; row < 3; ++row) {
        // A row is two pixels wide, so it holds 2 * channels equal bytes. With 4 channels that is
        // 8 bytes a row and 24 in all.
        for (int i = 0; i < 2 * channels; ++i) {
            samples.push_back(static_cast<uint8_t>(10 * (row + 1)));
        }
    }
    return samples;
}

TEST_F(TextureTest, APngLoadsBottomRowFirstMipmappedAndRepeating) {
    // The picture's top row holds 10 and its bottom row 30. A loader that puts the bottom row
    // first therefore starts with 30 and ends with 10.
    folder().write("data/tex/rows.png", EncodePng(2, 3, 4, 8, threeRows(4)));
    const Texture texture("data/tex/rows.png", true, true, GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(texture.name, "data/tex/rows.png");
    ASSERT_NE(texture._texture_id, 0u);
    EXPECT_EQ(texture._internal_format, static_cast<GLenum>(GL_RGBA8));
    EXPECT_EQ(texture.imageData.front(), 30);
    EXPECT_EQ(texture.imageData.back(), 10);
    // With mipmaps the given filters are not used.
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(levelParameter(texture, GL_TEXTURE_WIDTH), 2);

    // Rows of 8 bytes are a multiple of GL's default pack alignment of 4, so no padding is added
    // and 24 bytes are enough. The texture is still bound by the levelParameter call above.
    std::vector<uint8_t> stored(2 * 3 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
    EXPECT_EQ(stored, texture.imageData);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Mipmapped textures ask for the implementation's largest anisotropy unless a capture-test build
// limited it; the limit never raises it, and 0 lifts it again.
TEST_F(TextureTest, MipmappedTexturesTakeTheLargestAnisotropyOrTheTestLimit) {
    GLfloat largest = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    // The limits 1 and 2 tried below can only show up unchanged if the implementation allows at
    // least 2.
    ASSERT_GE(largest, 2.0f);
    folder().write("data/tex/rows.png", EncodePng(2, 3, 4, 8, threeRows(4)));
    const auto anisotropy = [](const Texture& texture) {
        glBindTexture(GL_TEXTURE_2D, texture._texture_id);
        GLfloat value = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        return value;
    };
    // The temporary texture lives until the end of the full expression, so its GL object still
    // exists while the lambda queries it.
    EXPECT_EQ(anisotropy(Texture("data/tex/rows.png", true, true)), largest);
    for (const GLfloat limit : {1.0f, 2.0f}) {
        LimitAnisotropyForTests(limit);
        EXPECT_EQ(MipmapAnisotropy(), limit);
        EXPECT_EQ(anisotropy(Texture("data/tex/rows.png", true, true)), limit);
    }
    // Twice the maximum must give the maximum, since a limit can only lower the value.
    LimitAnisotropyForTests(largest * 2.0f);
    EXPECT_EQ(MipmapAnisotropy(), largest);
    // The limit stays set between calls, so it has to be back at 0 before other tests make
    // mipmapped textures.
    LimitAnisotropyForTests(0.0f);
    EXPECT_EQ(anisotropy(Texture("data/tex/rows.png", true, true)), largest);
}

TEST_F(TextureTest, AnHdrLoadsTopRowFirstAsRgb8WithTheGivenFilters) {
    // Each pixel is four RGBE bytes. The top one is red: 128 * 2^(129 - 136) = 1.0. The bottom one
    // is green at half that strength, with no red at all.
    folder().write("data/sky.hdr", EncodeHdr(1, 2, {128, 0, 0, 129, 0, 128, 0, 128}));
    const Texture texture("data/sky.hdr", false, false, GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(texture._bpp, 24u);
    EXPECT_EQ(texture._internal_format, static_cast<GLenum>(GL_RGB8));
    // The first byte is the red of the first stored pixel. It would be 0 if the bottom row came
    // first.
    EXPECT_GT(texture.imageData[0], 200);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

TEST_F(TextureTest, EncodedBytesAndPixelBuffers) {
    const Texture grey("chart", GreyJpeg());
    EXPECT_EQ(grey.name, "chart");
    // A single-channel JPEG is accepted and stored as one 8-bit channel.
    EXPECT_EQ(grey._internal_format, static_cast<GLenum>(GL_R8));
    EXPECT_NE(grey._texture_id, 0u);

    // Red, green, blue and white pixels of 3 bytes each, so a swapped channel, pixel or row
    // changes the result.
    const std::vector<uint8_t> pixels{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const Texture rgb("noise", pixels, 3, 2, 2, false, true, GL_NEAREST, GL_LINEAR);
    // A texture made from raw pixels gets its name wrapped, while one made from encoded bytes
    // keeps it as given.
    EXPECT_EQ(rgb.name, "CreatedFromBuffer[noise]");
    EXPECT_EQ(rgb._format, static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(rgb._bpp, 24u);
    EXPECT_EQ(parameter(rgb, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(rgb, GL_TEXTURE_WRAP_S), GL_REPEAT);
    std::vector<uint8_t> stored(pixels.size());
    // With the default alignment of 4 each row would start 8 bytes after the last, and GL would
    // write 6 + 8 = 14 bytes into a buffer of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of 6 bytes
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(stored, pixels);
}

TEST_F(TextureTest, UploadReplacesTheImageAndTheKeptPixels) {
    // The first image is all zeros and the next one has no zero byte, so any leftover of the old
    // image would show.
    Texture texture("tile", std::vector<uint8_t>(2 * 2 * 4, 0), 4, 2, 2, false, false, GL_LINEAR, GL_LINEAR);
    const std::vector<uint8_t> next{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    texture.upload(next);
    EXPECT_EQ(texture.imageData, next);
    std::vector<uint8_t> stored(next.size());
    // Nothing is bound here: the read relies on the texture still being bound to GL_TEXTURE_2D
    // after the upload.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
    EXPECT_EQ(stored, next);
}

TEST_F(TextureTest, RenderTargetsResizeAndMultisampledOnesAreLowered) {
    // A render target is described by setting fields on a default texture before create() reads
    // them. No pixels are kept, and that is what allows resize() later.
    Texture target;
    target._width = 8;
    target._height = 4;
    target._internal_format = GL_RGBA32F;
    target._format = GL_RGBA;
    target.create();
    EXPECT_TRUE(target.imageData.empty());
    target.resize(16, 8);
    EXPECT_EQ(levelParameter(target, GL_TEXTURE_WIDTH), 16);
    EXPECT_EQ(levelParameter(target, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA32F);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    Texture multisampled;
    // Asks for 64 samples. The count may be lowered to what the implementation offers, and
    // _samples must then hold the lowered number, as the comparison with GL's own count shows.
    multisampled.create_multisampled(8, 8, 64, false, GL_RGBA8);
    EXPECT_EQ(multisampled.name, "create_multisampled");
    EXPECT_EQ(multisampled._tex_target, static_cast<GLenum>(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_LE(multisampled._samples, static_cast<uint32_t>(maxSamples));
    EXPECT_GE(multisampled._samples, 2u);
    EXPECT_EQ(levelParameter(multisampled, GL_TEXTURE_SAMPLES), static_cast<GLint>(multisampled._samples));

    Texture depth;
    depth._width = 4;
    depth._height = 4;
    depth._internal_format = GL_DEPTH_COMPONENT24;
    depth.create();
    // With comparison off, a shader samples the stored depth itself and not the result of a
    // comparison.
    EXPECT_EQ(parameter(depth, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, DrawFittedKeepsTheProportionsAndTheUnitSquareCoversAll) {
    FBO target(32, 32, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    // Every channel is 255, so drawn pixels are told from the cleared ones by their red byte
    // alone.
    const Texture red("red", std::vector<uint8_t>(2 * 1 * 4, 255), 4, 2, 1, false, false, GL_NEAREST, GL_NEAREST);
    glClearColor(0, 0, 0, 0);
    target.bind(true);
    BindTextureDefaultShader();
    // Switched on beforehand to show that draw_fitted leaves it on for its caller.
    glEnable(GL_DEPTH_TEST);
    red.draw_fitted(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);  // a 2:1 picture: rows 8 to 23 only
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    std::array<uint8_t, 32 * 32 * 4> pixels{};
    glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Captures the array by reference, so it also sees the second glReadPixels. Row 0 is the
    // bottom of the target.
    const auto red_at = [&](int x, int y) { return pixels[static_cast<std::size_t>((y * 32 + x) * 4)]; };
    EXPECT_EQ(red_at(16, 16), 255);
    // At full width the 2:1 picture is 32 / 2 = 16 rows high and starts at (32 - 16) / 2 = 8.
    // These two points are opposite corners of that band; rows 6 and 25 lie just outside it.
    EXPECT_EQ(red_at(0, 8), 255);
    EXPECT_EQ(red_at(31, 23), 255);
    EXPECT_EQ(red_at(16, 6), 0);
    EXPECT_EQ(red_at(16, 25), 0);

    Texture::draw_unit_square(red);
    glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Both corners were outside the fitted band, so they can only be covered by the second draw.
    EXPECT_EQ(red_at(0, 0), 255);
    EXPECT_EQ(red_at(31, 31), 255);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    target.unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class TextureDeathTest : public TextureTest {
protected:
    void SetUp() override {
        // In this style the child process runs the test again from its start instead of continuing
        // a fork, so it sets up its own GL context.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        TextureTest::SetUp();
    }
};

TEST_F(TextureDeathTest, CreationRulesAreFatal) {
    // The constructor that takes pixels has already made the GL object, so a further create() ends
    // the program.
    EXPECT_EXIT(
        {
            Texture texture("once", std::vector<uint8_t>(4, 0), 4, 1, 1, false, false, GL_LINEAR, GL_LINEAR);
            texture.create();
        },
        testing::ExitedWithCode(1), "Attempt to create an already initialized texture!");
    // 0x8cac in the message is GL_DEPTH_COMPONENT32F, the only field set here.
    EXPECT_EXIT(
        {
            Texture texture;
            texture._internal_format = GL_DEPTH_COMPONENT32F;
            texture.create();
        },
        testing::ExitedWithCode(1), "Unrecognized texture format 0x8cac!");
    // Resizing would leave the kept pixels disagreeing with the new size, so it is refused.
    EXPECT_EXIT(
        {
            Texture texture("kept", std::vector<uint8_t>(4, 0), 4, 1, 1, false, false, GL_LINEAR, GL_LINEAR);
            texture.resize(2, 2);
        },
        testing::ExitedWithCode(1), "Attempted to resize a texture with imageData not null");
    EXPECT_EXIT(Texture().resize(2, 2), testing::ExitedWithCode(1),
                "Attempted to resize a texture that is not initialized!");
    // A 1x1 RGBA texture takes 4 bytes; 8 must not be accepted.
    EXPECT_EXIT(
        {
            Texture texture("rgba", std::vector<uint8_t>(4, 0), 4, 1, 1, false, false, GL_LINEAR, GL_LINEAR);
            texture.upload(std::vector<uint8_t>(8, 0));
        },
        testing::ExitedWithCode(1), "Assert failed");
}

}  // namespace
