/*
 * Decodes the embedded chart PNG once for the whole suite and checks its pixels against the layout
 * that character codes are looked up by. The image is a grid of 8 by 12 pixel cells, 80 to a row:
 * rows 0 to 3 hold the 256 glyphs, rows 4 to 7 the same glyphs inverted, row 8 the 16 palette
 * swatches, and the rest is black. The decoded buffer is shared static state that the tests only
 * read, through pixel() for raw RGBA and lit() for a glyph's own coordinates.
 */
#include "util/ascii/ascii_chart.h"

#include <array>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <gtest/gtest.h>

#include "util/ascii/ascii_cells.h"

namespace {

class AsciiChart : public testing::Test {
protected:
    // Runs once before the suite's first test. GoogleTest builds a new fixture object per test, so
    // the results must live in static members.
    static void SetUpTestSuite() {
        int width = 0, height = 0, channels = 0;
        // The final 4 makes the decoder deliver RGBA whatever the file holds, while channels
        // receives the file's own count. That is why checking channels_ later says something about
        // the PNG itself.
        stbi_uc* decoded = stbi_load_from_memory(asciiChartPng.data(), static_cast<int>(asciiChartPng.size()),
                                                 &width, &height, &channels, 4);
        ASSERT_NE(decoded, nullptr);
        pixels_.reset(decoded);
        width_ = width;
        height_ = height;
        channels_ = channels;
    }

    static std::array<uint8_t, 4> pixel(int x, int y) {
        // The stride is the fixed width 640, not width_, and there is no bounds check: x must stay
        // below 640 and y below 120. Pixel (3, 5) starts at byte (5 * 640 + 3) * 4 = 12812.
        const stbi_uc* p = pixels_.get() + (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Whether pixel (x, y) of glyph g's cell in the glyph rows is white.
    static bool lit(int glyph, int x, int y) {
        // Glyph 219 is in column 59 of row 2, so its cell starts at pixel (472, 24). Each lookup
        // also checks that the pixel is pure opaque black or white, which makes testing red alone
        // sufficient.
        const auto p = pixel((glyph % 80) * 8 + x, (glyph / 80) * 12 + y);
        EXPECT_TRUE(p == (std::array<uint8_t, 4>{255, 255, 255, 255}) || p == (std::array<uint8_t, 4>{0, 0, 0, 255}));
        return p[0] == 255;
    }

    // The decoder's buffer has to go back through stbi_image_free, not the delete that unique_ptr
    // would use by default.
    struct Free {
        void operator()(stbi_uc* p) const { stbi_image_free(p); }
    };
    static inline std::unique_ptr<stbi_uc, Free> pixels_;
    static inline int width_ = 0, height_ = 0, channels_ = 0;
};

TEST_F(AsciiChart, IsAnOpaqueRgbaImageOf80By10Cells) {
    EXPECT_EQ(width_, 640);
    EXPECT_EQ(height_, 120);
    EXPECT_EQ(channels_, 4);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(pixel(x, y)[3], 255) << x << "," << y;
        }
    }
}

TEST_F(AsciiChart, BlankAndBlockGlyphs) {
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_FALSE(lit(0, x, y));
            EXPECT_FALSE(lit(32, x, y));
            EXPECT_FALSE(lit(255, x, y));
            EXPECT_TRUE(lit(219, x, y));
            // 220 fills the lower six rows and 223 the upper six, so together they cover the cell
            // exactly.
            EXPECT_EQ(lit(220, x, y), y >= 6);
            EXPECT_EQ(lit(223, x, y), y < 6);
        }
    }
    // Lit pixels per shade glyph, 176 to 178, out of 8 * 12 = 96: density must rise strictly and
    // stay short of solid.
    int shade[3] = {0, 0, 0};
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            for (int i = 0; i < 3; ++i) shade[i] += lit(176 + i, x, y) ? 1 : 0;
        }
    }
    EXPECT_LT(shade[0], shade[1]);
    EXPECT_LT(shade[1], shade[2]);
    EXPECT_LT(shade[2], 96);
}

// Strokes have to run to the cell border, or lines drawn across neighbouring cells would show
// gaps.
TEST_F(AsciiChart, LineDrawingReachesTheCellEdges) {
    for (int x = 0; x < 8; ++x) {
        EXPECT_TRUE(lit(196, x, 5)) << "single horizontal";
        EXPECT_TRUE(lit(205, x, 4)) << "double horizontal";
        EXPECT_TRUE(lit(205, x, 7)) << "double horizontal";
        EXPECT_EQ(lit(196, x, 4), false);
    }
    for (int y = 0; y < 12; ++y) {
        EXPECT_TRUE(lit(179, 3, y) && lit(179, 4, y)) << "single vertical";
        EXPECT_FALSE(lit(179, 2, y) || lit(179, 5, y));
        for (int x : {1, 2, 5, 6}) EXPECT_TRUE(lit(186, x, y)) << "double vertical";
        EXPECT_TRUE(lit(197, 3, y)) << "single cross";
        // The left stroke of the double cross breaks at rows 5 and 6, between the horizontal bars
        // at rows 4 and 7, which keeps the channel open.
        EXPECT_TRUE(lit(206, 1, y) == (y <= 4 || y >= 7)) << "double cross, y " << y;
    }
    // A corner must reach the right and bottom edges, where it joins its neighbours, and stay off
    // the left and top ones.
    EXPECT_TRUE(lit(218, 7, 5) && lit(218, 3, 11) && !lit(218, 0, 5) && !lit(218, 3, 0));  // ┌
    EXPECT_TRUE(lit(201, 7, 4) && lit(201, 1, 11) && lit(201, 7, 7) && lit(201, 5, 11));  // ╔
    EXPECT_FALSE(lit(201, 0, 4) || lit(201, 1, 0));
}

TEST_F(AsciiChart, InvertedRowsAndSwatches) {
    for (int glyph = 0; glyph < 256; ++glyph) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) {
                const auto normal = pixel((glyph % 80) * 8 + x, (glyph / 80) * 12 + y);
                const auto inverted = pixel((glyph % 80) * 8 + x, (4 + glyph / 80) * 12 + y);
                // Code 32 stays black in the inverted rows too, whereas the other blanks, 0 and
                // 255, turn solid white.
                if (glyph == 32) {
                    ASSERT_EQ(inverted[0], 0);
                } else {
                    ASSERT_EQ(inverted[0], 255 - normal[0]) << glyph;
                }
            }
        }
    }
    for (int index = 0; index < 16; ++index) {
        // Samples the middle of each swatch: index 15 is read at (124, 102).
        const auto p = pixel(index * 8 + 4, 8 * 12 + 6);
        EXPECT_EQ(p[0], kAsciiPalette[static_cast<size_t>(index)].red) << index;
        EXPECT_EQ(p[1], kAsciiPalette[static_cast<size_t>(index)].green) << index;
        EXPECT_EQ(p[2], kAsciiPalette[static_cast<size_t>(index)].blue) << index;
    }
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int row = y / 12;
            // Rows 3 and 7 end after glyphs 240 to 255 and row 8 after 16 swatches; 16 cells of 8
            // pixels put the boundary at 128 in all three.
            const bool blackArea = row == 9 || ((row == 3 || row == 7 || row == 8) && x >= 128);
            if (blackArea) {
                ASSERT_EQ(pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2], 0) << x << "," << y;
            }
        }
    }
}

TEST_F(AsciiChart, TextGlyphsAreDrawn) {
    for (int glyph : {65, 103, 48, 64, 130, 1, 3, 16, 127, 254}) {
        int count = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) count += lit(glyph, x, y) ? 1 : 0;
        }
        // Loose bounds out of 96 pixels: they catch a blank or nearly solid cell without fixing
        // the glyph's shape.
        EXPECT_GT(count, 5) << glyph;
        EXPECT_LT(count, 80) << glyph;
    }
}

}  // namespace
