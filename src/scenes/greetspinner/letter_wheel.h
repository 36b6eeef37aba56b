// The greetings spinner's letters: the character set its wheels carry, the atlas cells of the
// characters, the 26 lines it spells and where each line sits in the row of wheels, the wheels'
// turn between two lines and the relay dishes' aiming tables. Pure arithmetic, testable without GL.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

// The 48 characters of the wheels: digits, upper-case letters, "- =+/^*!.:?" and a backslash.
inline constexpr std::string_view kWheelCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ- =+/^*!.:?\\";
inline constexpr uint64_t kBlankIndex = 37;

// The atlas: `perRow` cells of cellPixels a side in each row, enough rows for every character.
struct AtlasGeometry {
    int32_t root = 0;     // integer square root of the character count
    int32_t perRow = 0;   // root, or root + 1 when root x root cells are too few
    int32_t side = 0;     // perRow x cellPixels
};
AtlasGeometry atlasGeometry(size_t characterCount, int32_t cellPixels);

// Character k's cell (column k mod perRow, row k div perRow, row 0 at the bottom) as texture
// corners (ua, va, ub, vb), 0.95 of the cell wide so neighbours never bleed in.
glm::vec4 atlasCell(uint64_t k, int32_t perRow);

// The 12 texture coordinates (24 floats) that make the first two faces of a cube show a cell.
std::array<float, 24> cellFaceTexcoords(const glm::vec4& cell);

// The character a wheel shows for a character of a line: its upper case when the set holds it;
// any other character shows (and glows) as the blank.
char wheelCharacter(char c);
// A character's index in the set (after wheelCharacter): never outside it.
uint64_t wheelIndex(char c);

// The lines, in order: a blank, five radio-status lines (the last three times), 17 greeted groups
// and 25 blanks.
const std::vector<std::string>& greetLines();
size_t longestLine(const std::vector<std::string>& lines);

// Line j placed in the row of `longest` wheels: pad = ((7 m + (m + 8) j) mod (m - 3)) + 2 leading
// blanks, m = longest - length, in wrapping unsigned 64-bit arithmetic. A divisor of 0 (a line three
// shorter than the longest) takes 0 for the remainder: two leading blanks.
std::string paddedLine(const std::vector<std::string>& lines, size_t j, size_t longest);
// The same into `padded`, which keeps its storage (for every frame's use).
void paddedLine(const std::vector<std::string>& lines, size_t j, size_t longest, std::string& padded);

// The line shown and the one the wheels turn to: group truncated, modulo the line count on its
// unsigned 64-bit value.
struct LinePair {
    uint64_t index = 0;
    uint64_t next = 0;
};
LinePair selectLines(float group, size_t lineCount);

// At rest (green lamps) below 0.01 and above 0.99 of the way to the next line.
bool wheelsResting(float progress);

// Wheel i's turn about x in radians: from the current character (index da) to the next (db); an
// unchanged character spins one full turn on odd wheels and two on even ones; plus the extra turn.
float wheelAngle(size_t wheel, uint64_t da, uint64_t db, float progress, float rotationDegrees);

// Wheel i's local matrix: T(i s - (L - 1) s / 2, 0, 0) x Rx(-angle).
glm::mat4 wheelMatrix(size_t wheel, size_t wheels, float spacing, float angle);

// Letter cube k on the wheel's rim: Rx(k 2 pi / 48) x T(0, 0, radius).
glm::mat4 letterMatrix(uint64_t k, float radius);

// The character of a line at a wheel, a blank beyond its end.
char lineCharacter(const std::string& line, size_t wheel);

// The dishes' aiming per line: two lists (mount or dish 0 and 1) of one angle per line. From line i
// to i + 1, the list i mod 2 keeps its value and the other turns.
struct DishTables {
    std::array<std::vector<float>, 2> azimuth;
    std::array<std::vector<float>, 2> tilt;
};
// Seeds the engine's generator with 37 and draws the tables for `lines` lines.
DishTables dishTables(size_t lines);
