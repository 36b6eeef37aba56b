// A built-in block-letter font for short texts laid out as a grid of cells, one cube per cell.
//
//   CubeFont font;
//   const int32_t width = font.textWidth("Greetings");        // columns, letters 1 column apart
//   if (font.isCellSet("Greetings", x, y)) { ... }             // y = 0 is the bottom row
//
// Letters are 7 cells high and 2 to 7 wide. The font knows A-Z, a-z (same shapes as upper case),
// 0-9, the minus sign and the space; any other character met by a query is a fatal error.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class CubeFont {
public:
    struct Letter {
        // Throws std::runtime_error("Inconsistent letter size") when the rows differ in length.
        explicit Letter(std::vector<std::vector<uint8_t>> letterRows);

        int32_t width() const noexcept;

        std::vector<std::vector<uint8_t>> rows;  // top row first; 1 set, 0 clear
        int32_t setCells = 0;
    };

    CubeFont();

    // The letter of a character; fatal when the font has none.
    const Letter& getLetter(char character) const;

    // Sum of the letter widths plus one separating column between letters (-1 for an empty text).
    int32_t textWidth(std::string_view text) const;

    // Whether the cell at column x (from the left of the text) and row y (from the bottom) is set.
    bool isCellSet(std::string_view text, int32_t x, int32_t y) const;

private:
    std::unordered_map<char, Letter> letters_;
};
