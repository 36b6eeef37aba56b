/*
 * Loads an image once, as palette indices, and stamps a screen-sized window of it into the cells
 * at any offset. The constructor checks the size and the colours, so drawing only has to clip.
 */
#include "util/ascii/rawloader.h"

#include "util/ascii/raw_image.h"
#include "util/data/data.h"
#include "util/log/exit_msg.h"

RawLoader::RawLoader(AsciiCells* cells, const std::string& path, int32_t imageWidth, int32_t imageHeight)
    : engine(cells), width(imageWidth), height(imageHeight), remap(kRawColourRemap) {
    // Must precede the casts to uint64_t below, which would turn -1 into a huge width.
    if (width < 0 || height < 0) {
        ExitMsg(__FILE__, __LINE__, "Failed to allocate memory for RawLoader");
    }
    const std::vector<uint8_t> file = DataFile::load(path, "rb", false);
    // The size is checked before anything is allocated for the image, so a wrong size asks for
    // no more memory than the file holds.
    const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (file.size() < pixelCount) {
        ExitMsg(__FILE__, __LINE__, "File {} is only {} bytes, expected {}x{} image!", path, file.size(), width,
                height);
    }
    try {
        pixels = remapRawPixels(file, static_cast<size_t>(pixelCount));
    } catch (const RawImageError& error) {
        ExitMsg(__FILE__, __LINE__, "File {}: {}", path, error.what());
    }
}

void RawLoader::drawToAscii(int32_t x, int32_t y) const {
    for (int32_t row = 0; row < kAsciiRows; ++row) {
        // Widened to 64 bits so that an extreme offset cannot overflow. With y = -5, screen rows 0
        // to 4 are skipped and row 5 shows image row 0.
        const int64_t imageY = static_cast<int64_t>(row) + y;
        if (imageY < 0 || imageY >= height) {
            continue;
        }
        for (int32_t column = 0; column < kAsciiColumns; ++column) {
            const int64_t imageX = static_cast<int64_t>(column) + x;
            if (imageX < 0 || imageX >= width) {
                continue;
            }
            const uint8_t colour = pixels[static_cast<size_t>(imageY * width + imageX)];
            // A transparent pixel leaves the whole cell as it was, so images can be layered in
            // call order.
            if (colour != 0) {
                engine->set(column, row, kAsciiFullBlock, colour, 0);
            }
        }
    }
}
