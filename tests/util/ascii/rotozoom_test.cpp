/*
 * Checks the rotating and zooming tile effect: its sine tables, its clock and the picture it
 * draws. The constructor loads a 256 x 256 tile and remaps its colours, throwing
 * std::runtime_error if the file is short or holds a bad index. Each renderAt takes the time,
 * advances angle and zoom by the steps that are due, and fills the text cells with blocks coloured
 * from the tile. The tests set angle, zoom and mirror mode directly to reach a known picture.
 */
#include "util/ascii/rotozoom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "util/ascii/step_clock.h"
#include "util/data/data_fixture.h"

namespace {

class RotoZoomTest : public DataFileTest {
protected:
    // A tile whose byte at (row, column) is the file index (row / 16 + column) % 16, except the first.
    void writeTile(size_t size = 65536, uint8_t first = 9) {
        std::vector<uint8_t> tile(size);
        for (size_t i = 0; i < size; ++i) tile[i] = static_cast<uint8_t>((i / 256 / 16 + i % 256) % 16);
        // The pattern alone would give 0 here, so another value makes the first byte recognisable
        // in the picture.
        if (size > 0) tile[0] = first;
        write_file(RotoZoom::kTilePath, tile);
    }
};

TEST(RotoZoomTables, FixedPointSinesWithOffset) {
    const auto angle = makeRotoZoomAngleTable();
    const auto zoom = makeRotoZoomZoomTable();
    EXPECT_EQ(angle[0], 3276);
    EXPECT_EQ(*std::max_element(angle.begin(), angle.end()), 7372);
    // Entries are cut towards zero: -4096 + 3276.8 = -819.2 becomes -819, and at the top 7372.8
    // becomes 7372.
    EXPECT_EQ(*std::min_element(angle.begin(), angle.end()), -819);
    EXPECT_EQ(zoom[0], 0);
    EXPECT_EQ(*std::max_element(zoom.begin(), zoom.end()), 8191);
    EXPECT_EQ(*std::min_element(zoom.begin(), zoom.end()), -8191);
    EXPECT_EQ(zoom[64], 8191);
    // The product is rounded to float before the offset is added in double. The test repeats these
    // types because a different rounding could change the truncated entry, here 3377.
    EXPECT_EQ(angle[1], static_cast<int32_t>(static_cast<double>(4096.0f * std::sin(0.02463973f)) + 3276.8));
}

TEST(RotoZoomClock, AllDueStepsOfTwentyMilliseconds) {
    StepClock clock;
    EXPECT_EQ(takeRotoZoomSteps(clock, 1000), 0u);  // not started
    startRotoZoomClock(clock, 1000);
    EXPECT_EQ(takeRotoZoomSteps(clock, 1000), 0u);
    // A step is due only once the time is past the base, not when it equals it. At 1050 the bases
    // 1000, 1020 and 1040 have passed.
    EXPECT_EQ(takeRotoZoomSteps(clock, 1050), 3u);  // 50 ms: three steps, base at 1060
    EXPECT_EQ(clock.base, 1060u);
    EXPECT_EQ(takeRotoZoomSteps(clock, 1060), 0u);
    EXPECT_EQ(takeRotoZoomSteps(clock, 1061), 1u);
    // The base is 1080 and the time 20001 ms later, so 1001 steps are due and none are dropped,
    // unlike in the fire's clock.
    EXPECT_EQ(takeRotoZoomSteps(clock, 1081 + 20 * 1000), 1001u);
    StepClock wrapping{true, 0xFFFFFFF0u};
    // The time is 32 ms past the base across the wrap, which covers two steps.
    EXPECT_EQ(takeRotoZoomSteps(wrapping, 0x10u), 2u);  // across the clock's wrap
}

TEST_F(RotoZoomTest, FirstRenderShowsTheFirstTileByteEverywhere) {
    writeTile();
    AsciiCells cells;
    RotoZoom roto(&cells);
    EXPECT_EQ(roto.angle, 0);
    EXPECT_EQ(roto.zoom, 0);
    EXPECT_EQ(roto.mirrorMode, 0);
    EXPECT_EQ(roto.tile[0], 12);  // file index 9 remapped
    // Entry 0 of the zoom table is 0, so the distance of a cell from the origin has no effect and
    // all cells show tile byte 0.
    roto.renderAt(effectMilliseconds());
    for (size_t i = 0; i < kAsciiCellCount; ++i) {
        ASSERT_EQ(cells.chars[i], kAsciiFullBlock);
        ASSERT_EQ(cells.foreground[i], 12);
        ASSERT_EQ(cells.background[i], 0);
    }
}

TEST_F(RotoZoomTest, StepsTurnAndZoomAndMirrorModesFlipThePicture) {
    writeTile();
    AsciiCells plain, mirrored;
    RotoZoom roto(&plain);
    RotoZoom flip(&mirrored);
    roto.angle = flip.angle = 37;
    roto.zoom = flip.zoom = 20;
    const uint32_t now = effectMilliseconds();
    for (int32_t mode : {1, 2, 3, 7}) {
        flip.mirrorMode = mode;
        // Rendering can advance angle and zoom, so both effects are put back to the same state
        // before each mode.
        roto.angle = flip.angle = 37;
        roto.zoom = flip.zoom = 20;
        roto.renderAt(now);
        flip.renderAt(now);
        for (int32_t y = 0; y < kAsciiRows; ++y) {
            for (int32_t x = 0; x < kAsciiColumns; ++x) {
                // Modes 2 and 3 mirror the columns and modes 1 and 3 the rows; 7 leaves the
                // picture unmirrored.
                const int32_t mx = mode == 2 || mode == 3 ? 79 - x : x;
                const int32_t my = mode == 1 || mode == 3 ? 49 - y : y;
                ASSERT_EQ(plain.foreground[AsciiCells::index(x, y)], mirrored.foreground[AsciiCells::index(mx, my)])
                    << mode;
            }
        }
    }
    // Not one colour everywhere once zoomed in.
    EXPECT_NE(std::count(plain.foreground.begin(), plain.foreground.end(), plain.foreground[0]),
              static_cast<std::ptrdiff_t>(kAsciiCellCount));
    roto.angle = 1;
    roto.zoom = 254;
    // 1000 ms at 20 ms a step give 50 steps. The angle counts down and wraps from 1 to 207, and
    // the zoom counts up and wraps from 254 to 48.
    roto.renderAt(now + 1000);  // fifty steps
    EXPECT_EQ(roto.angle, (1 - 50 + 256) % 256);
    EXPECT_EQ(roto.zoom, (254 + 50) % 256);
}

TEST_F(RotoZoomTest, ShortOrBadTilesThrow) {
    AsciiCells cells;
    // One byte less than 256 * 256 = 65536.
    writeTile(65535);
    try {
        RotoZoom roto(&cells);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "RotoZoom::loadTile: File data/scenes/zrt20/textbigsprite/brums.raw is only 65535 "
                                   "bytes, expected 256x256 image!");
    }
    writeTile(65536, 99);
    try {
        RotoZoom roto(&cells);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "RotoZoom::loadTile: File data/scenes/zrt20/textbigsprite/brums.raw: colour index 99 at byte 0 "
                     "is above 15");
    }
    writeTile(70000);
    // Bytes after the first 65536 do not count as an error.
    EXPECT_NO_THROW(RotoZoom roto(&cells));
}

}  // namespace
