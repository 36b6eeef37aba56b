/*
 * Checks where the text-mode loading screen is placed and which cells its bar fills, using plain
 * values and no GL context. One test compares fitted rectangles; the bar tests paint into a fresh
 * AsciiCells grid and read it back through AsciiCells::index.
 */
#include "util/loading_screen/ascii_loading_screen.h"

#include <gtest/gtest.h>

namespace {

// The limiting side decides and fractions are dropped: 1920 x 822 gives 822 * 4 / 3 = 1096 across
// and (1920 - 1096) / 2 = 412 on the left. At 1 x 1 the height of 3 / 4 becomes 0, so the
// rectangle can be empty.
TEST(AsciiLoadingViewport, LargestFourThirdsRectangleCentred) {
    const struct {
        int32_t width, height, x, y, fittedWidth, fittedHeight;
    } cases[] = {
        {640, 480, 0, 0, 640, 480},     {1920, 1080, 240, 0, 1440, 1080}, {800, 800, 0, 100, 800, 600},
        {641, 480, 0, 0, 640, 480},     {1920, 822, 412, 0, 1096, 822},   {64, 64, 0, 8, 64, 48},
        {1, 1, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const Letterbox viewport = ascii_loading_viewport(c.width, c.height);
        EXPECT_EQ(viewport.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(viewport.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(viewport.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(viewport.height, c.fittedHeight) << c.width << "x" << c.height;
    }
}

// The number of bar cells painted into cleared cells.
int32_t barLength(int32_t counter, int32_t count) {
    AsciiCells cells;
    paint_ascii_loading_bar(cells, counter, count);
    int32_t length = 0;
    while (length < kAsciiColumns && cells.chars[AsciiCells::index(length, 44)] == 0xB0) ++length;
    return length;
}

// The lengths match one cell plus the whole part of 3 * counter / count: 166 gives 0.996 and one
// cell, 167 gives 1.002 and two. A zero count still shows one cell, and the ends clip to 0 and 80.
TEST(AsciiLoadingBar, GrowsOneCellPerThirdOfTheMeasure) {
    EXPECT_EQ(barLength(0, 500), 1);
    EXPECT_EQ(barLength(166, 500), 1);
    EXPECT_EQ(barLength(167, 500), 2);
    EXPECT_EQ(barLength(333, 500), 2);
    EXPECT_EQ(barLength(334, 500), 3);
    EXPECT_EQ(barLength(499, 500), 3);
    EXPECT_EQ(barLength(500, 500), 4);
    EXPECT_EQ(barLength(0, 0), 1);
    EXPECT_EQ(barLength(1000000, 1), 80);
    EXPECT_EQ(barLength(-5, 1), 0);
}

TEST(AsciiLoadingBar, ShadesInRowsFortyFourToFortySixAndNothingElse) {
    AsciiCells cells;
    cells.set(10, 10, 'x', 3, 4);
    // 250 of 500 is 1.5 thirds, so columns 0 and 1 are painted and column 2 stays at 0.
    paint_ascii_loading_bar(cells, 250, 500);
    for (int32_t column = 0; column < 2; ++column) {
        for (int32_t shade = 0; shade < 3; ++shade) {
            const size_t i = AsciiCells::index(column, 44 + shade);
            EXPECT_EQ(cells.chars[i], 0xB0 + shade);
            EXPECT_EQ(cells.foreground[i], 15);
            EXPECT_EQ(cells.background[i], 0);
        }
    }
    EXPECT_EQ(cells.chars[AsciiCells::index(2, 44)], 0);
    EXPECT_EQ(cells.chars[AsciiCells::index(0, 43)], 0);
    EXPECT_EQ(cells.chars[AsciiCells::index(0, 47)], 0);
    EXPECT_EQ(cells.chars[AsciiCells::index(10, 10)], 'x');  // the rest stays as the engine holds it
}

}  // namespace
