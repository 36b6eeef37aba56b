// The cell planes of the 80 x 50 text-mode screen and its 16-colour palette.
//
// Every cell holds a code page 850 character, a foreground and a background palette index. The
// planes are row-major, row 0 at the top of the picture: cell (x, y) is at y * 80 + x. The ASCII
// engine (asciiengine.h) draws them; the painters (raw images, roto-zoom, fire) write them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kAsciiColumns = 80;
inline constexpr int32_t kAsciiRows = 50;
inline constexpr size_t kAsciiCellCount = static_cast<size_t>(kAsciiColumns) * kAsciiRows;

// Characters the painters use.
inline constexpr uint8_t kAsciiFullBlock = 219;

struct AsciiRgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Bit 0 of an index is blue, bit 1 green, bit 2 red, bit 3 brightness.
inline constexpr std::array<AsciiRgb, 16> kAsciiPalette = {{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

struct AsciiCells {
    static constexpr size_t index(int32_t x, int32_t y) noexcept {
        return static_cast<size_t>(y) * kAsciiColumns + static_cast<size_t>(x);
    }

    // Writes one cell; x and y must lie on the screen.
    void set(int32_t x, int32_t y, uint8_t character, uint8_t foregroundIndex, uint8_t backgroundIndex) noexcept {
        const size_t i = index(x, y);
        chars[i] = character;
        foreground[i] = foregroundIndex;
        background[i] = backgroundIndex;
    }

    // Sets all three planes to 0.
    void clear() noexcept {
        chars.fill(0);
        foreground.fill(0);
        background.fill(0);
    }

    std::array<uint8_t, kAsciiCellCount> chars{};
    std::array<uint8_t, kAsciiCellCount> foreground{};
    std::array<uint8_t, kAsciiCellCount> background{};
};
