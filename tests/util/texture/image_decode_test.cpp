// Image decoding rules without GL: channel table, refusals, row order, failures on damaged files.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/texture/image_bytes.h"
#include "util/texture/image_loader.h"
#include "util/texture/texture.h"

namespace {

// A 2 x 3 picture whose rows are told apart by their first sample: 10, 20, 30 from the top.
std::vector<uint8_t> rowsPicture(int channels) {
    // A sample is 10 * (row + 1) + i. With four channels a row has 8 samples, so the rows hold 10
    // to 17, 20 to 27 and 30 to 37 and never share a value.
    std::vector<uint8_t> samples;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 2 * channels; ++i) {
            samples.push_back(static_cast<uint8_t>(10 * (row + 1) + i));
        }
    }
    return samples;
}

// Two channels are left out here because they are refused, as a death test below checks. The
// picture is 2 x 3, so swapped width and height would show.
TEST(ImageDecode, TheChannelTableSetsBppFormatAndInternalFormat) {
    struct Case {
        int channels;
        uint32_t bpp;
        GLenum format;
        GLenum internalFormat;
    };
    for (const Case& c : {Case{1, 8, GL_RED, GL_R8}, Case{3, 24, GL_RGB, GL_RGB8}, Case{4, 32, GL_RGBA, GL_RGBA8}}) {
        const DecodedImage image = DecodeImage("pic.png", EncodePng(2, 3, c.channels, 8, rowsPicture(c.channels)), false);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(image.format.bpp, c.bpp);
        EXPECT_EQ(image.format.format, c.format);
        EXPECT_EQ(image.format.internal_format, c.internalFormat);
        // PNG is lossless and no flip is asked for, so the samples must come back byte for byte.
        EXPECT_EQ(image.pixels, rowsPicture(c.channels)) << c.channels;
    }
}

TEST(ImageDecode, FlipPutsTheBottomRowFirst) {
    const std::vector<uint8_t> png = EncodePng(2, 3, 3, 8, rowsPicture(3));
    const DecodedImage flipped = DecodeImage("pic.png", png, true);
    // A row is 2 pixels * 3 channels = 6 bytes, so indices 0, 6 and 12 are the row starts. Only
    // whole rows trade places; the middle one stays.
    EXPECT_EQ(flipped.pixels[0], 30);
    EXPECT_EQ(flipped.pixels[6], 20);
    EXPECT_EQ(flipped.pixels[12], 10);
}

// In RGBE a channel is mantissa * 2^(exponent - 136): 128 with exponent 129 is 1.0, with exponent
// 128 it is 0.5. The lit samples have only lower bounds, so the exact curve from float to byte is
// left open; even a linear one would give about 127 for 0.5.
TEST(ImageDecode, RadianceHdrComesBackAsEightBitRgb) {
    // Two rows of one pixel: top (1.0, 0, 0), bottom (0, 0.5, 0) as RGBE.
    const std::vector<uint8_t> hdr = EncodeHdr(1, 2, {128, 0, 0, 129, 0, 128, 0, 128});
    const DecodedImage image = DecodeImage("sky.hdr", hdr, false);
    EXPECT_EQ(image.format.bpp, 24u);
    EXPECT_EQ(image.format.internal_format, static_cast<GLenum>(GL_RGB8));
    ASSERT_EQ(image.pixels.size(), 6u);
    EXPECT_GT(image.pixels[0], 200);  // the top row first
    EXPECT_EQ(image.pixels[1], 0);
    EXPECT_EQ(image.pixels[3], 0);
    // Index 4 is the green sample of the second, lower pixel: three bytes for the top one, then
    // red.
    EXPECT_GT(image.pixels[4], 100);
}

TEST(ImageDecode, AOneChannelJpegIsRed8) {
    const DecodedImage image = DecodeImage("grey.jpg", GreyJpeg(), true);
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 8);
    EXPECT_EQ(image.format.bpp, 8u);
    EXPECT_EQ(image.format.format, static_cast<GLenum>(GL_RED));
    EXPECT_EQ(image.format.internal_format, static_cast<GLenum>(GL_R8));
    ASSERT_EQ(image.pixels.size(), 64u);
    // Pixel 27 is row 3, column 3. The tolerance of 2 leaves room for rounding in the decoder's
    // inverse transform. The flip changes nothing in a uniform picture.
    EXPECT_NEAR(image.pixels[27], 128, 2);
}

TEST(ImageDecode, LoadingIntoATextureSetsItsFields) {
    Texture texture;
    EXPECT_TRUE(load_image_from_memory(texture, "pic.png", EncodePng(2, 3, 4, 8, rowsPicture(4)), true));
    EXPECT_EQ(texture._width, 2);
    EXPECT_EQ(texture._height, 3);
    EXPECT_EQ(texture._bpp, 32u);
    EXPECT_EQ(texture._format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(texture._internal_format, static_cast<GLenum>(GL_RGBA8));
    // 2 * 3 pixels * 4 channels = 24 bytes, and the first is 30 because the flip puts the bottom
    // row first.
    EXPECT_EQ(texture.imageData.size(), 24u);
    EXPECT_EQ(texture.imageData[0], 30);
    // Loading fills only the CPU side: no GL texture has been made, which is why this test runs
    // without a context.
    EXPECT_EQ(texture._texture_id, 0u);
}

// Refusals end the process, so EXPECT_EXIT runs the call in a child and matches its exit code and
// stderr. The pattern accepts any line number but fixes the source path, so moving the loader
// breaks this test.
TEST(ImageDecodeDeathTest, GreyAndAlphaIsRefusedWithItsChannelCount) {
    EXPECT_EXIT(DecodeImage("data/ui/grey_alpha.png", EncodePng(2, 3, 2, 8, rowsPicture(2)), true),
                testing::ExitedWithCode(1),
                "src/util/texture/image_loader\\.cpp:[0-9]+:\nUnexpected number of channels \\(2\\) in file "
                "data/ui/grey_alpha\\.png");
}

TEST(ImageDecodeDeathTest, SixteenBitImagesAreRefusedBeforeDecoding) {
    // Width * height * channels * 2 bytes per sample, 36 in all; a complete file makes the depth
    // the only ground for refusal.
    std::vector<uint8_t> samples(2 * 3 * 3 * 2, 0x40);
    EXPECT_EXIT(DecodeImage("deep.png", EncodePng(2, 3, 3, 16, samples), true), testing::ExitedWithCode(1),
                "HDR 16 bit image not supported yet");
}

TEST(ImageDecodeDeathTest, UndecodableBytesNameTheFileTheSizeAndTheReason) {
    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // The reason comes from the decoder, so the pattern asks only that some text is there.
    EXPECT_EXIT(DecodeImage("data/bad.png", garbage, true), testing::ExitedWithCode(1),
                "Failed to load image data/bad\\.png with 12 bytes\nFailure reason: .+");
    // An empty buffer has to reach the same message as garbage does.
    EXPECT_EXIT(DecodeImage("empty.png", {}, true), testing::ExitedWithCode(1),
                "Failed to load image empty\\.png with 0 bytes");
}

// Damaged files either decode or end with the decoder's clear message; never a crash or a hang.
bool exitedCleanly(int status) { return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1); }

TEST(ImageDecodeDeathTest, TruncatedAndFlippedFilesFailCleanly) {
    // Buffers fit the sizes exactly: 5 * 4 * 4 = 80 samples for the PNG and 2 * 2 * 4 = 16 bytes
    // for the HDR.
    const std::vector<std::vector<uint8_t>> originals{EncodePng(5, 4, 4, 8, std::vector<uint8_t>(80, 0x7f)),
                                                      GreyJpeg(), EncodeHdr(2, 2, std::vector<uint8_t>(16, 0x80))};
    for (const std::vector<uint8_t>& original : originals) {
        // Cut before the pixel data ends: a failure. Cut in the trailer: either outcome is fine.
        for (std::size_t length : {std::size_t{1}, std::size_t{8}, original.size() / 2}) {
            // Length 8 leaves a PNG with its signature and nothing else; half the file ends before
            // the pixel data is complete in all three formats.
            const std::vector<uint8_t> truncated(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EXIT(DecodeImage("cut", truncated, true), testing::ExitedWithCode(1), "Failed to load image cut");
        }
        const std::vector<uint8_t> lastByteCut(original.begin(), original.end() - 1);
        // A death test fails if its statement merely returns, so a successful decode must leave
        // through exit(0). The predicate then accepts 0 or 1 but no signal, such as one from a
        // crash.
        EXPECT_EXIT(
            {
                DecodeImage("cut", lastByteCut, true);
                std::exit(0);
            },
            exitedCleanly, "");
        // Every seventh byte is a sample of positions; a child process per byte would take much
        // longer. Starting from a fresh copy keeps the damage to one byte at a time.
        for (std::size_t position = 0; position < original.size(); position += 7) {
            std::vector<uint8_t> flipped = original;
            flipped[position] ^= 0xff;
            EXPECT_EXIT(
                {
                    DecodeImage("flipped", flipped, true);
                    std::exit(0);
                },
                exitedCleanly, "");
        }
    }
}

TEST(ImageDecodeDeathTest, AHugeDeclaredSizeIsRefusedWithoutAHugeAllocation) {
    // The header claims 1 000 000 x 1 000 000 pixels over a few bytes of data.
    std::vector<uint8_t> png = EncodePng(1, 1, 4, 8, {1, 2, 3, 4});
    // The signature takes 8 bytes, the chunk length 4 and its type 4, so the width sits at 16 to
    // 19 and the height at 20 to 23, both big-endian. 0x000f4240 is 1 000 000.
    png[16] = 0x00;
    png[17] = 0x0f;
    png[18] = 0x42;
    png[19] = 0x40;
    png[20] = 0x00;
    png[21] = 0x0f;
    png[22] = 0x42;
    png[23] = 0x40;
    EXPECT_EXIT(DecodeImage("huge.png", png, true), testing::ExitedWithCode(1), "Failed to load image huge\\.png");
}

// The extension starts at the last dot after the last slash or backslash, and keeps the dot. A dot
// in a folder name doesn't count, so "data/tex.d/wood" has none, while "wood." yields just ".".
TEST(ImageFiles, ExtensionsAndHowTheyLoad) {
    EXPECT_EQ(ImageFileExtension("data/tex/wood.png"), ".png");
    EXPECT_EQ(ImageFileExtension("data/tex.d/wood"), "");
    EXPECT_EQ(ImageFileExtension("data\\tex.d\\wood.tar.jpeg"), ".jpeg");
    EXPECT_EQ(ImageFileExtension("wood."), ".");
    EXPECT_EQ(ImageFileKindForExtension(".jpg"), ImageFileKind::Flipped);
    EXPECT_EQ(ImageFileKindForExtension(".jpeg"), ImageFileKind::Flipped);
    EXPECT_EQ(ImageFileKindForExtension(".png"), ImageFileKind::Flipped);
    EXPECT_EQ(ImageFileKindForExtension(".bmp"), ImageFileKind::Flipped);
    // HDR is the one listed extension that loads with its top row first.
    EXPECT_EQ(ImageFileKindForExtension(".hdr"), ImageFileKind::Unflipped);
    // Matching is case-sensitive: ".JPG" is unsupported although ".jpg" loads. An empty extension
    // is unsupported too.
    for (const char* other : {".JPG", ".Png", ".tga", "", ".gif"}) {
        EXPECT_EQ(ImageFileKindForExtension(other), ImageFileKind::Unsupported) << other;
    }
}

}  // namespace
