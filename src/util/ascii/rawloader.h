// A raw 16-colour image stamped into the ASCII cells as solid blocks.
//
//   RawLoader sprite(&engine, "data/scenes/logo.raw", 320, 64);   // fatal when the file is short
//   sprite.drawToAscii(scrollX, 0);                                // image column scrollX in cell 0
//
// Pixels of colour 0 are transparent. The loader keeps a plain pointer to the cells it paints:
// the engine must outlive it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "util/ascii/ascii_cells.h"

class RawLoader {
public:
    // Reads width x height bytes of the file through the data-file layer. Fatal for a negative
    // size, a file shorter than the image, or a byte above 15.
    RawLoader(AsciiCells* engine, const std::string& path, int32_t width, int32_t height);

    // Shows image column x and row y in the top-left cell (negative values move the image right
    // and down); every opaque pixel inside the screen becomes a full block of its colour on black.
    void drawToAscii(int32_t x, int32_t y) const;

    AsciiCells* engine;
    int32_t width;
    int32_t height;
    std::array<uint8_t, 16> remap;
    std::vector<uint8_t> pixels;  // palette indices, 0 transparent
};
