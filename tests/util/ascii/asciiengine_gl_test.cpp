/*
 * Draws text cells through the real OpenGL engine and checks the resulting pixels. A test sets
 * cells on an engine and calls render, which paints them into a frame buffer shared by the living
 * engines and, when its argument is true, also copies the picture into the window's viewport. The
 * helpers then read the shared buffer back, turn it top row first and count the pixels of a colour
 * in one cell. The engine count and the shared buffer are globals, so the expected counts hold
 * only while no engine outlives its test.
 */
#include "util/ascii/asciiengine.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/fbo/fbo.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kDarkBlue{0, 0, 128};
constexpr Rgb kBlack{0, 0, 0};

class AsciiEngineTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The engine's shader files are read from the project's data folder.
        DataFile::reset();
        g_dataFileMode = 0;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override { DataFile::reset(); }

    // The shared frame buffer's picture, rows from the top, RGB.
    static std::vector<uint8_t> readFrame() {
        std::vector<uint8_t> pixels(static_cast<size_t>(kAsciiFrameWidth) * kAsciiFrameHeight * 4);
        // The read binding is saved and put back, so that a test can go on reading from the frame
        // buffer it had bound.
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, asciiSharedFbo->_fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kAsciiFrameWidth, kAsciiFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        std::vector<uint8_t> topDown(pixels.size());
        const size_t row = static_cast<size_t>(kAsciiFrameWidth) * 4;
        // OpenGL returns the bottom row first, so row y comes from row height - 1 - y: in a
        // picture 600 rows high, row 0 is copied from row 599. The tests can then use cell
        // coordinates counted from the top.
        for (size_t y = 0; y < static_cast<size_t>(kAsciiFrameHeight); ++y) {
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((kAsciiFrameHeight - 1 - y) * row), row,
                        topDown.begin() + static_cast<std::ptrdiff_t>(y * row));
        }
        return topDown;
    }

    static Rgb at(const std::vector<uint8_t>& frame, int x, int y) {
        // Pixels are four bytes apart, and the alpha byte is left out of the result.
        const size_t i = (static_cast<size_t>(y) * kAsciiFrameWidth + static_cast<size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }

    // How many pixels of the cell's 8 x 12 block have the colour.
    static int cellPixels(const std::vector<uint8_t>& frame, int cellX, int cellY, const Rgb& colour) {
        // A cell filled with one colour gives the full 8 * 12 = 96, which is why 96 is the
        // expected count for plain cells.
        int count = 0;
        for (int y = cellY * 12; y < cellY * 12 + 12; ++y) {
            for (int x = cellX * 8; x < cellX * 8 + 8; ++x) count += at(frame, x, y) == colour ? 1 : 0;
        }
        return count;
    }
};

TEST(AsciiFrameTexels, BottomRowOfCellsComesFirst) {
    AsciiCells cells;
    cells.set(0, 0, 219, 12, 3);
    cells.set(79, 49, 65, 1, 2);
    const std::vector<uint8_t> texels = asciiFrameTexels(cells);
    // 80 * 50 cells with four bytes each make 16000 bytes.
    ASSERT_EQ(texels.size(), 16000u);
    // Cell row 0 is the last texel row, as textures start at the bottom: its first texel is at 49
    // * 80 * 4 = 15680. The bytes are character, foreground, background and 0.
    const size_t top = static_cast<size_t>(49 * 80) * 4;
    EXPECT_EQ((std::array<uint8_t, 4>{texels[top], texels[top + 1], texels[top + 2], texels[top + 3]}),
              (std::array<uint8_t, 4>{219, 12, 3, 0}));
    // Cell row 49 opens the buffer, so its column 79 starts at byte 79 * 4 = 316.
    const size_t last = 79 * 4;
    EXPECT_EQ((std::array<uint8_t, 3>{texels[last], texels[last + 1], texels[last + 2]}),
              (std::array<uint8_t, 3>{65, 1, 2}));
}

TEST_F(AsciiEngineTest, ConstructionClearsTheCellsAndLoadsTheChart) {
    AsciiEngine engine;
    EXPECT_EQ(ascii_engine_instances, 1);
    EXPECT_EQ(engine.chartTexture._width, 640);
    EXPECT_EQ(engine.chartTexture._height, 120);
    EXPECT_EQ(engine.chartTexture.name, "asciichart.png");
    EXPECT_EQ(engine.frameTexture.name, "ascii_frame");
    EXPECT_EQ(engine.viewportX, 1);
    EXPECT_EQ(engine.viewportHeight, 1);
    EXPECT_EQ(engine.fbo->_width, 640);
    EXPECT_EQ(engine.fbo->_height, 600);
    for (size_t i = 0; i < kAsciiCellCount; ++i) {
        // The OR of the three values is 0 only if each of them is 0, so one check covers the whole
        // cell.
        ASSERT_EQ(engine.chars[i] | engine.foreground[i] | engine.background[i], 0);
    }
}

TEST_F(AsciiEngineTest, BlocksBlanksAndGlyphsLandInTheirCells) {
    AsciiEngine engine;
    engine.set(0, 0, 219, 12, 0);   // full block, red on black
    engine.set(1, 0, 32, 12, 1);    // space: only the dark-blue background
    engine.set(2, 0, 0, 15, 4);     // character 0 as well
    engine.set(3, 0, 'A', 15, 1);   // a letter: white strokes on dark blue
    engine.set(4, 0, 220, 14, 2);   // lower half block
    engine.set(79, 49, 219, 10, 0);  // bottom-right cell
    engine.render(false);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<uint8_t> frame = readFrame();

    EXPECT_EQ(cellPixels(frame, 0, 0, kRed), 96);
    EXPECT_EQ(cellPixels(frame, 1, 0, kDarkBlue), 96);
    EXPECT_EQ(cellPixels(frame, 2, 0, Rgb{128, 0, 0}), 96);
    const int white = cellPixels(frame, 3, 0, Rgb{255, 255, 255});
    // The exact shape of the letter is left open, but it must have more than 8 foreground pixels.
    // The next check adds the background pixels and wants 96, so any blended colour at the edge of
    // a stroke would fail.
    EXPECT_GT(white, 8);
    EXPECT_EQ(white + cellPixels(frame, 3, 0, kDarkBlue), 96);
    // One pixel column, x = 4 * 8 + 3 = 35, is followed down the cell: rows 0 to 5 show background
    // 2 (green) and rows 6 to 11 foreground 14 (yellow). An upside-down glyph would swap the
    // halves.
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(at(frame, 4 * 8 + 3, y), (y >= 6 ? Rgb{255, 255, 0} : Rgb{0, 128, 0})) << y;
    }
    EXPECT_EQ(cellPixels(frame, 79, 49, Rgb{0, 255, 0}), 96);
    // Cells that were not set come out black over their full area, both beside the drawn ones and
    // in the middle of the screen.
    EXPECT_EQ(cellPixels(frame, 5, 0, kBlack), 96);
    EXPECT_EQ(cellPixels(frame, 40, 25, kBlack), 96);
}

TEST_F(AsciiEngineTest, ToScreenCopiesIntoTheViewportOnly) {
    AsciiEngine engine;
    // With every cell a red block, any pixel that reaches the window has red 255 and can be told
    // from the black it was cleared to.
    for (int32_t y = 0; y < kAsciiRows; ++y) {
        for (int32_t x = 0; x < kAsciiColumns; ++x) engine.set(x, y, 219, 12, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour goes back to the fixture's value before the engine renders, since it is
    // context state that would also apply to later clears.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    engine.render(false);
    std::vector<uint8_t> window(static_cast<size_t>(kGlTestWidth) * kGlTestHeight * 4);
    // This reads whatever frame buffer is bound for reading, so it also needs render to leave the
    // window's buffer bound.
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    for (size_t i = 0; i < window.size(); i += 4) ASSERT_EQ(window[i], 0) << "nothing reaches the window";

    engine.viewportX = 16;
    engine.viewportY = 8;
    engine.viewportWidth = 32;
    engine.viewportHeight = 24;
    engine.render(true);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    for (int y = 0; y < kGlTestHeight; ++y) {
        for (int x = 0; x < kGlTestWidth; ++x) {
            // The viewport covers x from 16 to 16 + 32 - 1 = 47 and y from 8 to 31. Both the
            // viewport and the rows read back count y from the bottom, so no flip is needed here.
            const bool inside = x >= 16 && x < 48 && y >= 8 && y < 32;
            const uint8_t red = window[(static_cast<size_t>(y) * kGlTestWidth + static_cast<size_t>(x)) * 4];
            ASSERT_EQ(red, inside ? 255 : 0) << x << "," << y;
        }
    }
}

TEST_F(AsciiEngineTest, EnginesShareOneFrameBufferReleasedWithTheLast) {
    // Held by pointers so that the test decides when each engine is destroyed.
    auto first = std::make_unique<AsciiEngine>();
    auto second = std::make_unique<AsciiEngine>();
    EXPECT_EQ(ascii_engine_instances, 2);
    EXPECT_EQ(first->fbo, second->fbo);
    EXPECT_EQ(first->fbo, asciiSharedFbo);
    // A plain pointer remembers the address without becoming another owner that could keep the
    // buffer alive.
    const FBO* shared = asciiSharedFbo.get();
    first.reset();
    EXPECT_EQ(asciiSharedFbo.get(), shared);
    second.reset();
    EXPECT_EQ(ascii_engine_instances, 0);
    EXPECT_EQ(asciiSharedFbo, nullptr);
    // An engine made after the last release must get a new buffer. Its address is not compared
    // with the old one, because the allocator may hand out the same memory again.
    AsciiEngine third;
    EXPECT_NE(asciiSharedFbo, nullptr);
    EXPECT_EQ(third.fbo, asciiSharedFbo);
}

class AsciiEngineDeathTest : public AsciiEngineTest {
protected:
    void SetUp() override {
        // The threadsafe style starts the test binary anew for the death test instead of only
        // forking, so the child does not continue from a copy of a process with a live OpenGL
        // context. It must be set before EXPECT_EXIT runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        AsciiEngineTest::SetUp();
    }
};

TEST_F(AsciiEngineDeathTest, NegativeInstanceCountIsFatal) {
    // With the count forced to 0, destroying the engine takes it to -1. This happens in the child
    // process, so the parent's count is not disturbed.
    EXPECT_EXIT(
        {
            auto engine = std::make_unique<AsciiEngine>();
            ascii_engine_instances = 0;
            engine.reset();
        },
        testing::ExitedWithCode(1), "src/util/ascii/asciiengine.cpp:[0-9]+:\nNegative ascii_engine_instances: -1");
}

}  // namespace
