/*
 * Turns a table of drawn letter shapes into cell grids once, when a font is constructed, and
 * answers layout queries from them. textWidth and isCellSet both walk the text from the left
 * through getLetter and must agree on the single empty column between letters. Shapes are stored
 * top row first while queries count rows from the bottom, so isCellSet flips the row. After
 * construction the letter map is only read.
 */
#include "util/cubefont/cubefont.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

#include "util/log/exit_msg.h"

namespace {

constexpr int kLetterHeight = 7;

// Each shape needs all seven strings: a row left out would be a null pointer, which makeLetter
// reads through. The strings of one shape must have equal length, but shapes may differ in width.
struct LetterShape {
    char key;
    std::array<const char*, kLetterHeight> rows;  // 'X' set, '.' clear; top row first
};

// clang-format off
constexpr LetterShape kShapes[] = {
    {'A', {".XXXX.", "XX..XX", "XX..XX", "XXXXXX", "XX..XX", "XX..XX", "XX..XX"}},
    {'B', {"XXXXX.", "XX..XX", "XX..XX", "XXXXX.", "XX..XX", "XX..XX", "XXXXX."}},
    {'C', {".XXXX.", "XX..XX", "XX....", "XX....", "XX....", "XX..XX", ".XXXX."}},
    {'D', {"XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XXXXX."}},
    {'E', {"XXXXX", "XX...", "XX...", "XXXX.", "XX...", "XX...", "XXXXX"}},
    {'F', {"XXXXX", "XX...", "XX...", "XXXX.", "XX...", "XX...", "XX..."}},
    {'G', {".XXXX.", "XX..XX", "XX....", "XX.XXX", "XX..XX", "XX..XX", ".XXXX."}},
    {'H', {"XX..XX", "XX..XX", "XX..XX", "XXXXXX", "XX..XX", "XX..XX", "XX..XX"}},
    {'I', {"XXXXXX", "..XX..", "..XX..", "..XX..", "..XX..", "..XX..", "XXXXXX"}},
    {'J', {"....XX", "....XX", "....XX", "....XX", "XX..XX", "XX..XX", ".XXXX."}},
    {'K', {"XX..XX", "XX.XX.", "XXXX..", "XXX...", "XXXX..", "XX.XX.", "XX..XX"}},
    {'L', {"XX....", "XX....", "XX....", "XX....", "XX....", "XX..XX", "XXXXXX"}},
    {'M', {"XX...XX", "XXX.XXX", "XXXXXXX", "XXXXXXX", "XX.X.XX", "XX...XX", "XX...XX"}},
    {'N', {"XX..XX", "XXX.XX", "XXXXXX", "XXXXXX", "XX.XXX", "XX..XX", "XX..XX"}},
    {'O', {".XXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."}},
    {'P', {"XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XXXXX.", "XX....", "XX...."}},
    {'Q', {".XXXXX.", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX..XX.", ".XXX.XX"}},
    {'R', {"XXXXX.", "XX..XX", "XX..XX", "XXXXX.", "XXXX..", "XX.XX.", "XX..XX"}},
    {'S', {".XXXX.", "XX..XX", "XX....", ".XXXX.", "....XX", "XX..XX", ".XXXX."}},
    {'T', {"XXXXXX", "..XX..", "..XX..", "..XX..", "..XX..", "..XX..", "..XX.."}},
    {'U', {"XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."}},
    {'V', {"XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX.", "..XX.."}},
    {'W', {"XX...XX", "XX...XX", "XX...XX", "XX.X.XX", "XXXXXXX", "XXX.XXX", "XX...XX"}},
    {'X', {"XX..XX", "XX..XX", ".XXXX.", "..XX..", ".XXXX.", "XX..XX", "XX..XX"}},
    {'Y', {"XX..XX", "XX..XX", "XX..XX", ".XXXX.", "..XX..", "..XX..", "..XX.."}},
    {'Z', {"XXXXXX", "XX..XX", "...XX.", "..XX..", ".XX...", "XX..XX", "XXXXXX"}},
    {'0', {".XXXXX.", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", ".XXXXX."}},
    {'1', {"..XX..", ".XXX..", "..XX..", "..XX..", "..XX..", "..XX..", "XXXXXX"}},
    {'2', {".XXXXX.", "XX...XX", "....XXX", "..XXXX.", ".XXXX..", "XXX....", "XXXXXXX"}},
    {'3', {".XXXXXX", "....XX.", "...XX..", "..XXXX.", ".....XX", "XX...XX", ".XXXXX."}},
    {'4', {"...XXX.", "..XXXX.", ".XX.XX.", "XX..XX.", "XXXXXXX", "....XX.", "....XX."}},
    {'5', {"XXXXXX.", "XX.....", "XXXXXX.", ".....XX", ".....XX", "XX...XX", ".XXXXX."}},
    {'6', {"..XXXX.", ".XX....", "XX.....", "XXXXXX.", "XX...XX", "XX...XX", ".XXXXX."}},
    {'7', {"XXXXXXX", "XX...XX", "....XX.", "...XX..", "..XX...", "..XX...", "..XX..."}},
    {'8', {".XXXXX.", "XX...XX", "XXX..XX", ".XXXXX.", "XX..XXX", "XX...XX", ".XXXXX."}},
    {'9', {".XXXXX.", "XX...XX", "XX...XX", ".XXXXXX", ".....XX", "....XX.", ".XXXX.."}},
    {'-', {"..", "..", "..", "XX", "..", "..", ".."}},
    {' ', {"..", "..", "..", "..", "..", "..", ".."}},
};
// clang-format on

CubeFont::Letter makeLetter(const LetterShape& shape) {
    std::vector<std::vector<uint8_t>> rows;
    rows.reserve(kLetterHeight);
    for (const char* text : shape.rows) {
        // The reference stays good for this pass because the next row is added only after this one
        // is filled.
        std::vector<uint8_t>& row = rows.emplace_back();
        for (const char* cell = text; *cell != '\0'; ++cell) {
            row.push_back(*cell == 'X' ? 1 : 0);
        }
    }
    return CubeFont::Letter(std::move(rows));
}

}  // namespace

// The parameter is emptied by the move, so the body reads the member. Each row is compared with
// the first; no rows at all is accepted and gives a width of 0. A badly drawn shape therefore
// throws while the font is being constructed, not when a text is queried.
CubeFont::Letter::Letter(std::vector<std::vector<uint8_t>> letterRows) : rows(std::move(letterRows)) {
    for (const std::vector<uint8_t>& row : rows) {
        if (row.size() != rows.front().size()) {
            throw std::runtime_error("Inconsistent letter size");
        }
        for (const uint8_t cell : row) {
            setCells += cell != 0 ? 1 : 0;
        }
    }
}

// The constructor has made sure that the rows are equally long, so the first one stands for them
// all.
int32_t CubeFont::Letter::width() const noexcept {
    return rows.empty() ? 0 : static_cast<int32_t>(rows.front().size());
}

CubeFont::CubeFont() {
    for (const LetterShape& shape : kShapes) {
        letters_.emplace(shape.key, makeLetter(shape));
        if (shape.key >= 'A' && shape.key <= 'Z') {
            // Lower case gets its own copy of the shape under a shifted key: 'Q' is 81, and 81 -
            // 65 + 97 = 113 is 'q'. emplace keeps an existing key, so of two shapes with the same
            // key the first would win.
            letters_.emplace(static_cast<char>(shape.key - 'A' + 'a'), makeLetter(shape));
        }
    }
}

const CubeFont::Letter& CubeFont::getLetter(char character) const {
    const auto found = letters_.find(character);
    // The line after this block reads through found, so ExitMsg must not return here.
    if (found == letters_.end()) {
        ExitMsg(__FILE__, __LINE__, "Ohnoes! Couldn't find letter '{}' in your font!", character);
    }
    return found->second;
}

int32_t CubeFont::textWidth(std::string_view text) const {
    // Each letter adds its width and a gap; starting at -1 takes back the gap after the last one.
    // "HI" gives -1 + 7 + 7 = 13.
    int64_t width = -1;
    for (const char character : text) {
        width += getLetter(character).width() + 1;
    }
    return static_cast<int32_t>(width);
}

bool CubeFont::isCellSet(std::string_view text, int32_t x, int32_t y) const {
    // Negative positions are answered before the text is looked at, so they cannot meet an unknown
    // character.
    if (x < 0 || y < 0) {
        return false;
    }
    int64_t start = 0;
    for (const char character : text) {
        const Letter& letter = getLetter(character);
        const int64_t width = letter.width();
        // x is not below start here, since an earlier letter or gap would already have answered.
        // Characters to the right of the answer are not looked up, so an unknown one there goes
        // unnoticed.
        if (x < start + width) {
            const int64_t rowCount = static_cast<int64_t>(letter.rows.size());
            if (y >= rowCount) {
                return false;
            }
            // Rows are stored from the top, so y = 0 reads index 6 and y = 6 reads index 0.
            const auto& row = letter.rows[static_cast<size_t>(rowCount - 1 - y)];
            return row[static_cast<size_t>(x - start)] != 0;
        }
        if (x == start + width) {
            return false;
        }
        start += width + 1;
    }
    // Reached when x lies to the right of the text, or when the text is empty.
    return false;
}
