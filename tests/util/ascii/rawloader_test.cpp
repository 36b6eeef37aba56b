/*
 * Loads raw images from files into RawLoader and draws them into the text cells. The constructor
 * reads width * height bytes and remaps them, and drawToAscii then writes a full block for each
 * visible pixel whose index is not 0. Failures in the constructor end the process with exit code 1
 * and a message, so those cases run as death tests in a child process.
 */
#include "util/ascii/rawloader.h"

#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "util/data/data_fixture.h"

namespace {

class RawLoaderTest : public DataFileTest {};

// A width x height image whose pixel (x, y) has file index (x + y) % 16.
std::vector<uint8_t> diagonalImage(int32_t width, int32_t height) {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) bytes.push_back(static_cast<uint8_t>((x + y) % 16));
    }
    return bytes;
}

void dieWithStdoutOnStderr(const std::function<void()>& body) {
    // Death tests match only what the child writes to stderr, so stdout is redirected there before
    // the body runs. The caller uses this inside EXPECT_EXIT, which keeps the change out of the
    // parent process.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    body();
}

TEST_F(RawLoaderTest, ReadsExactlyWidthTimesHeightBytesRemapped) {
    std::vector<uint8_t> bytes = diagonalImage(4, 3);
    // The value 200 would be refused if it were read, so loading without an error shows that
    // reading stops after 12 bytes.
    bytes.push_back(200);  // extra bytes are ignored
    write_file("data/sprite.raw", bytes);
    AsciiCells cells;
    const RawLoader loader(&cells, "data/sprite.raw", 4, 3);
    ASSERT_EQ(loader.pixels.size(), 12u);
    EXPECT_EQ(loader.pixels[1], 4);   // file index 1: dark red
    EXPECT_EQ(loader.pixels[3], 6);   // file index 3
    EXPECT_EQ(loader.pixels[11], 5);  // pixel (3, 2): file index 5 keeps 5
    EXPECT_EQ(loader.width, 4);
    // Swapping two bits is its own inverse: 1 maps to 4, and 4 maps back to 1.
    EXPECT_EQ(loader.remap[4], 1);
}

TEST_F(RawLoaderTest, DrawsOpaquePixelsAsBlocksAtTheOffset) {
    write_file("data/sprite.raw", diagonalImage(10, 4));
    AsciiCells cells;
    cells.chars.fill(7);
    const RawLoader loader(&cells, "data/sprite.raw", 10, 4);
    // The offset is added to the screen position to find the image pixel, so -5 puts image column
    // 0 at screen column 5.
    loader.drawToAscii(-5, 0);
    for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(cells.chars[AsciiCells::index(x, 1)], 7) << x;  // left of the image: untouched
    }
    EXPECT_EQ(cells.chars[AsciiCells::index(5, 0)], 7);  // image (0, 0) is index 0: transparent
    const size_t first = AsciiCells::index(6, 0);        // image (1, 0): file index 1
    EXPECT_EQ(cells.chars[first], kAsciiFullBlock);
    EXPECT_EQ(cells.foreground[first], 4);
    EXPECT_EQ(cells.background[first], 0);
    EXPECT_EQ(cells.foreground[AsciiCells::index(5, 3)], 6);  // image (0, 3): file index 3
    EXPECT_EQ(cells.chars[AsciiCells::index(15, 0)], 7);      // right of the image
    EXPECT_EQ(cells.chars[AsciiCells::index(6, 4)], 7);       // below the image
}

TEST_F(RawLoaderTest, OffsetsPastTheImageChangeNothing) {
    write_file("data/sprite.raw", std::vector<uint8_t>(20, 9));
    AsciiCells cells;
    const RawLoader loader(&cells, "data/sprite.raw", 5, 4);
    const AsciiCells before = cells;
    // 5 and 4 are the image's width and height, so even screen cell (0, 0) falls just past it; -80
    // and -50 put its first pixel just off the screen. The extreme values would overflow if the
    // sum or a negation were done in 32 bits.
    for (const auto& [x, y] : {std::pair{5, 0}, {0, 4}, {100, 100}, {-80, 0}, {0, -50}, {INT32_MAX, INT32_MAX},
                               {INT32_MIN, INT32_MIN}}) {
        loader.drawToAscii(x, y);
        EXPECT_EQ(cells.chars, before.chars) << x << "," << y;
    }
    // Only image pixel (0, 0) is still visible, in the last cell. Index 9 (1001) becomes 12
    // (1100).
    loader.drawToAscii(-79, -49);
    EXPECT_EQ(cells.foreground[AsciiCells::index(79, 49)], 12);  // file index 9
}

TEST_F(RawLoaderTest, ShortFilesBadBytesAndNegativeSizesAreFatal) {
    write_file("data/sprite.raw", std::vector<uint8_t>(11, 1));
    AsciiCells cells;
    EXPECT_EXIT(dieWithStdoutOnStderr([&] { RawLoader(&cells, "data/sprite.raw", 4, 3); }), testing::ExitedWithCode(1),
                "src/util/ascii/rawloader.cpp:[0-9]+:\nFile data/sprite.raw is only 11 bytes, expected 4x3 image!");
    // The product is 2^60, whose low 32 bits are all zero. Computed in 32 bits it would ask for 0
    // bytes and the short file would pass.
    EXPECT_EXIT(dieWithStdoutOnStderr([&] { RawLoader(&cells, "data/sprite.raw", 1 << 30, 1 << 30); }),
                testing::ExitedWithCode(1), "is only 11 bytes, expected 1073741824x1073741824 image!");
    EXPECT_EXIT(dieWithStdoutOnStderr([&] { RawLoader(&cells, "data/sprite.raw", -1, 3); }),
                testing::ExitedWithCode(1), "Failed to allocate memory for RawLoader");
    write_file("data/bad.raw", std::vector<uint8_t>{1, 2, 16, 3});
    // The file is long enough here, so the failure comes from the remapping, and the message adds
    // the file's name to it.
    EXPECT_EXIT(dieWithStdoutOnStderr([&] { RawLoader(&cells, "data/bad.raw", 2, 2); }), testing::ExitedWithCode(1),
                "File data/bad.raw: colour index 16 at byte 2 is above 15");
}

TEST_F(RawLoaderTest, EmptyImageDrawsNothing) {
    write_file("data/empty.raw", std::vector<uint8_t>{1, 2, 3});
    AsciiCells cells;
    // Zero columns need no bytes, whatever the height, and the file's three bytes are ignored.
    const RawLoader loader(&cells, "data/empty.raw", 0, 7);
    loader.drawToAscii(0, 0);
    EXPECT_EQ(cells.chars, AsciiCells().chars);
}

}  // namespace
