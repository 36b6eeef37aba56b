// Texture rules that need no GL: fitted drawing boxes, error names, and the checks that end a
// load before any GL object is made.
#include <unistd.h>

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "util/texture/anisotropy.h"
#include "util/texture/fitted_box.h"
#include "util/texture/texture.h"

namespace {

TEST(Anisotropy, TheLargestUnlessAPositiveLimitIsLower) {
    struct Case {
        float largest;
        float limit;
        float chosen;
    };
    const Case cases[] = {
        {16.0f, 0.0f, 16.0f},   // no limit
        {16.0f, -3.0f, 16.0f},  // a negative limit is none
        {16.0f, 1.0f, 1.0f},    {16.0f, 4.0f, 4.0f},
        {8.0f, 16.0f, 8.0f},    // a limit above the implementation's largest changes nothing
        {16.0f, 0.5f, 1.0f},    // GL takes nothing below 1
        {0.0f, 0.0f, 1.0f},     // a failed query
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosen_anisotropy(c.largest, c.limit), c.chosen) << c.largest << " " << c.limit;
    }
    // NaN fails every ordered comparison, and it has to count as no limit instead of reaching GL.
    EXPECT_EQ(chosen_anisotropy(16.0f, std::numeric_limits<float>::quiet_NaN()), 16.0f);
}

TEST(FittedBox, AWidePictureOnAWideViewFillsTheBoxWidth) {
    // 2:1 into (0, 0, 1, 1) on 16:9: fitted width 1.125 overflows, fitted height 0.889 does not.
    const FittedBox box = FitToBox(2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(box.x, 0.0f);
    // The height left over is split evenly above and below: (1 - 0.8889) / 2 = 0.0556.
    EXPECT_NEAR(box.y, 0.0556f, 1e-4f);
    EXPECT_FLOAT_EQ(box.width, 1.0f);
    EXPECT_NEAR(box.height, 0.8889f, 1e-4f);
}

TEST(FittedBox, ATallPictureFillsTheBoxHeightCentred) {
    const FittedBox box = FitToBox(0.5f, 0.2f, 0.1f, 0.6f, 0.8f, 1.0f);
    EXPECT_NEAR(box.width, 0.4f, 1e-6f);
    EXPECT_NEAR(box.x, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(box.y, 0.1f);
    EXPECT_FLOAT_EQ(box.height, 0.8f);
    // A picture of the box's own shape fills it exactly.
    const FittedBox exact = FitToBox(1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(exact.width, 1.0f);
    EXPECT_FLOAT_EQ(exact.height, 1.0f);
}

TEST(GlErrorName, KnownCodesAndTheRest) {
    EXPECT_STREQ(gl_error_name(0), "GL_NO_ERROR");
    EXPECT_STREQ(gl_error_name(0x500), "GL_INVALID_ENUM");
    EXPECT_STREQ(gl_error_name(0x501), "GL_INVALID_VALUE");
    EXPECT_STREQ(gl_error_name(0x502), "GL_INVALID_OPERATION");
    EXPECT_STREQ(gl_error_name(0x503), "GL_STACK_OVERFLOW");
    EXPECT_STREQ(gl_error_name(0x504), "GL_STACK_UNDERFLOW");
    EXPECT_STREQ(gl_error_name(0x505), "GL_OUT_OF_MEMORY");
    // The first code past the named range gets the fallback text, so the function returns a
    // printable string here too.
    EXPECT_STREQ(gl_error_name(0x506), "Unknown GL error");
}

// Constructing a default texture only fills in fields, so it works without a context. An id of 0
// means that no GL object exists yet.
TEST(TextureDefaults, ADefaultTextureHasNoGlObject) {
    const Texture texture;
    EXPECT_EQ(texture.name, "Uninitialized");
    EXPECT_EQ(texture._tex_target, static_cast<GLenum>(GL_TEXTURE_2D));
    EXPECT_EQ(texture._wrap_mode, static_cast<GLenum>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture._min_filter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_FALSE(texture._mipmaps);
    EXPECT_EQ(texture._texture_id, 0u);
    EXPECT_EQ(MakeSharedTexture()->name, "Uninitialized");
}

TEST(TextureDefaults, RowsFlipForCallersThatWantTheOtherOrder) {
    Texture texture;
    texture._width = 2;
    texture._height = 3;
    // 8 bits per pixel makes a row 2 bytes long. The rows {1,2}, {3,4}, {5,6} come back in reverse
    // order, while the bytes inside each row keep theirs.
    texture._bpp = 8;
    texture.imageData = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(texture.get_image_data_flipped_vertically(), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
    EXPECT_FLOAT_EQ(texture.aspect_ratio(), 2.0f / 3.0f);
}

// There is no GL context in this test, so each check has to end the child process with code 1
// before GL is needed.
TEST(TextureDeathTest, ChecksBeforeAnyGlObject) {
    const std::vector<uint8_t> pixels(2 * 2 * 4, 0xff);
    // The pattern accepts whatever line number the message carries, so edits to texture.cpp do not
    // break it.
    EXPECT_EXIT(Texture("bytes", std::vector<uint8_t>{}), testing::ExitedWithCode(1),
                "src/util/texture/texture\\.cpp:[0-9]+:\nAttempted to load texture image with no bytes!");
    // Raw pixels of one channel are refused, although an encoded grey image is accepted.
    EXPECT_EXIT(Texture("grey", std::vector<uint8_t>(4, 0), 1, 2, 2, false, false, GL_LINEAR, GL_LINEAR),
                testing::ExitedWithCode(1), "Unsupported bpp 8");
    // One byte short: 15 where 2 * 2 * 4 = 16 are needed.
    EXPECT_EXIT(Texture("short", std::vector<uint8_t>(pixels.begin(), pixels.end() - 1), 4, 2, 2, false, false,
                        GL_LINEAR, GL_LINEAR),
                testing::ExitedWithCode(1), "Assert failed");
    // The product -2 * -2 * 4 is 16 and matches the buffer, so comparing sizes alone would let
    // these dimensions through.
    EXPECT_EXIT(Texture("negative", pixels, 4, -2, -2, false, false, GL_LINEAR, GL_LINEAR), testing::ExitedWithCode(1),
                "Assert failed");
    EXPECT_EXIT(Texture(""), testing::ExitedWithCode(1), "Tried to load Texture with empty filename");
    EXPECT_EXIT(Texture().aspect_ratio(), testing::ExitedWithCode(1), "Invalid texture!");
    EXPECT_EXIT(Texture().get_image_data_flipped_vertically(), testing::ExitedWithCode(1),
                "Image data for Uninitialized is empty when calling get_image_data_flipped_vertically\\(\\)\\. "
                "Probably a bug\\.");
}

TEST(TextureDeathTest, AnUnsupportedExtensionShowsItsBoxThenFails) {
#ifdef BRV_UNATTENDED
    // A death test matches only what the child writes to standard error, hence the redirection of
    // standard output. The extension is in capitals because .jpg itself is supported, and the
    // middle of the pattern lets other log lines come between box and failure.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the log goes to standard output
            Texture texture("data/photos/beach.JPG");
        },
        testing::ExitedWithCode(1),
        "\\[message box\\] Unsupported image format!\nSorry, image format \\.JPG is not yet supported\\.\nTry \\.jpg "
        "or \\.png\\.\n(.|\n)*Failed to load texture data/photos/beach\\.JPG");
#else
    // Reports the test as skipped, since a real box would wait for somebody to close it.
    GTEST_SKIP() << "an attended build shows a real box";
#endif
}

}  // namespace
