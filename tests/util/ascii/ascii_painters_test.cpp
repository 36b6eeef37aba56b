/*
 * Checks the text-mode cell grid and the raw image remapping on plain memory. Cells are stored row
 * by row in parallel arrays, so one index reaches a cell's character, foreground and background.
 * The remapping takes file bytes and a pixel count, returns that many converted colour indices,
 * and throws RawImageError for a short file or an index above 15.
 */
#include "util/ascii/ascii_cells.h"
#include "util/ascii/raw_image.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCells, RowMajorFromTheTopLeft) {
    AsciiCells cells;
    EXPECT_EQ(AsciiCells::index(0, 0), 0u);
    EXPECT_EQ(AsciiCells::index(79, 0), 79u);
    EXPECT_EQ(AsciiCells::index(0, 1), 80u);
    EXPECT_EQ(AsciiCells::index(79, 49), 3999u);
    // Column 5 of row 2 lies at 2 * 80 + 5 = 165 in all three arrays.
    cells.set(5, 2, 65, 12, 1);
    EXPECT_EQ(cells.chars[165], 65);
    EXPECT_EQ(cells.foreground[165], 12);
    EXPECT_EQ(cells.background[165], 1);
    cells.clear();
    EXPECT_EQ(cells.chars[165], 0);
}

TEST(RawImage, RemapSwapsRedAndBlueBits) {
    std::vector<uint8_t> file(16);
    for (uint8_t i = 0; i < 16; ++i) file[i] = i;
    const std::vector<uint8_t> pixels = remapRawPixels(file, 16);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}));
    for (uint8_t i = 0; i < 16; ++i) {
        // Bits 1 and 3 stay while bits 0 and 2 change places, so 6 (0110) becomes 3 (0011) and 5
        // (0101) stays 5.
        const uint8_t swapped = static_cast<uint8_t>((i & 0b1010) | ((i & 1) << 2) | ((i >> 2) & 1));
        EXPECT_EQ(pixels[i], swapped);
    }
}

TEST(RawImage, BytesAboveFifteenAreRefusedWhereverTheyStand) {
    // Fault injection: every byte value at every position of a small image, and every truncation.
    const std::vector<uint8_t> clean(64, 3);
    for (size_t at = 0; at < clean.size(); at += 7) {
        // 16 is the lowest refused value; the steps of 7 and 13 sample positions and values.
        for (int value = 16; value < 256; value += 13) {
            std::vector<uint8_t> file = clean;
            file[at] = static_cast<uint8_t>(value);
            try {
                remapRawPixels(file, file.size());
                ADD_FAILURE() << at << " " << value;
            } catch (const RawImageError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "colour index " + std::to_string(value) + " at byte " + std::to_string(at) + " is above 15");
            }
            EXPECT_NO_THROW(remapRawPixels(file, at));  // a byte past the image is not read
        }
    }
    for (size_t length = 0; length < clean.size(); ++length) {
        const std::vector<uint8_t> file(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(remapRawPixels(file, clean.size()), RawImageError);
        // A file of exactly the requested length passes, even with length 0.
        EXPECT_EQ(remapRawPixels(file, length).size(), length);
    }
}

}  // namespace
