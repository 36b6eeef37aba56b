/*
 * Holds the arithmetic behind the letter wheels: where a character lies in the atlas, which line
 * is shown and how it is padded, and how far each wheel and dish turns. The functions keep no
 * state of their own, though dishTables() reseeds the platform's random generator. Characters
 * become wheel indices, wheelAngle() blends two of these into an angle, and wheelMatrix() turns
 * the wheel so that the wanted letter faces front.
 */
#include "scenes/greetspinner/letter_wheel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/random/random.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

}  // namespace

AtlasGeometry atlasGeometry(size_t characterCount, int32_t cellPixels) {
    AtlasGeometry geometry;
    geometry.root = static_cast<int32_t>(std::sqrt(static_cast<double>(characterCount)));
    const auto cells = static_cast<size_t>(geometry.root) * static_cast<size_t>(geometry.root);
    // Rounds the root up when its square is too small: 48 characters give root 6, and 36 cells do
    // not suffice, so a row has 7. At 1024 pixels per cell the side is 7168.
    geometry.perRow = cells >= characterCount ? geometry.root : geometry.root + 1;
    geometry.side = geometry.perRow * cellPixels;
    return geometry;
}

glm::vec4 atlasCell(uint64_t k, int32_t perRow) {
    const auto p = static_cast<uint64_t>(perRow);
    const float ua = static_cast<float>(k % p) / static_cast<float>(perRow);
    const float va = static_cast<float>(k / p) / static_cast<float>(perRow);
    // The cell's rectangle covers 95 percent of its width and height, which leaves a strip before
    // the next cell.
    const float q = 0.95f / static_cast<float>(perRow);
    return {ua, va, ua + q, va + q};
}

std::array<float, 24> cellFaceTexcoords(const glm::vec4& c) {
    return {c.x, c.y, c.z, c.y, c.x, c.w, c.x, c.w, c.z, c.y, c.z, c.w,
            c.x, c.y, c.x, c.w, c.z, c.y, c.z, c.y, c.x, c.w, c.z, c.w};
}

char wheelCharacter(char c) {
    // The cast matters because toupper is undefined for negative char values other than EOF.
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kWheelCharacters.find(upper) == std::string_view::npos ? ' ' : upper;
}

uint64_t wheelIndex(char c) { return kWheelCharacters.find(wheelCharacter(c)); }

const std::vector<std::string>& greetLines() {
    // The last entry, 25 spaces, is the longest and thereby sets the number of wheels. Repeated
    // lines keep their own positions, so groups 5, 6 and 7 show the same word.
    static const std::vector<std::string> kLines{
        " ",        "Awaiting signal", "Receiving", "Syncing",   "Setting up", "Transmitting", "Transmitting",
        "Transmitting", "Kestrel",     "Vimmer",    "Grampo",    "Zanies",     "Wexa",         "Mossk1p",
        "Dorrin07", "Halvtone",        "Skarv",     "Lumen-9",   "Rimfrost",   "Otterbyte",    "Kvist",
        "Bitdal",   "Glimt",           "Snofall",   "Tarnfolk",  std::string(25, ' '),
    };
    return kLines;
}

size_t longestLine(const std::vector<std::string>& lines) {
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    return longest;
}

std::string paddedLine(const std::vector<std::string>& lines, size_t j, size_t longest) {
    std::string padded;
    paddedLine(lines, j, longest, padded);
    return padded;
}

void paddedLine(const std::vector<std::string>& lines, size_t j, size_t longest, std::string& padded) {
    const std::string& line = lines.at(j);
    const uint64_t m = static_cast<uint64_t>(longest) - line.size();
    const uint64_t d = m - 3;
    const uint64_t sum = 7 * m + (m + 8) * static_cast<uint64_t>(j);
    const uint64_t pad = (d == 0 ? 0 : sum % d) + 2;
    padded.assign(pad, ' ');
    padded += line;
}

LinePair selectLines(float group, size_t lineCount) {
    const auto count = static_cast<uint64_t>(lineCount);
    const auto g = static_cast<int64_t>(std::isfinite(group) ? std::trunc(std::clamp(group, -1e18f, 1e18f)) : 0.0f);
    const uint64_t index = static_cast<uint64_t>(g) % count;
    return {index, (index + 1) % count};
}

bool wheelsResting(float progress) { return progress < 0.01f || progress > 0.99f; }

float wheelAngle(size_t wheel, uint64_t da, uint64_t db, float progress, float rotationDegrees) {
    const float from = static_cast<float>(da) * kTwoPi / 48.0f;
    const float to = static_cast<float>(db) * kTwoPi / 48.0f;
    const float turns = wheel % 2 == 1 ? 1.0f : 2.0f;
    // When both characters are equal the wheel would stand still, so it makes one full turn if odd
    // and two if even, ending on the same letter.
    const float target = from != to ? to : to + turns * kTwoPi;
    return from * (1.0f - progress) + target * progress + rotationDegrees * 0.017453292f;
}

glm::mat4 wheelMatrix(size_t wheel, size_t wheels, float spacing, float angle) {
    // Centres the row on x = 0: 25 wheels at spacing 1.05 run from -12.6 to 12.6. The negative
    // angle undoes the turn from letterMatrix(), bringing the chosen letter to the +z side.
    const float x = static_cast<float>(wheel) * spacing - static_cast<float>(wheels - 1) * spacing * 0.5f;
    return glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f)), -angle, glm::vec3(1.0f, 0.0f, 0.0f));
}

glm::mat4 letterMatrix(uint64_t k, float radius) {
    const float angle = static_cast<float>(k) * kTwoPi / static_cast<float>(kWheelCharacters.size());
    // The cube is moved out by the radius first and then turned about x, so it faces outwards from
    // the hub.
    return glm::translate(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(1.0f, 0.0f, 0.0f)), glm::vec3(0.0f, 0.0f, radius));
}

char lineCharacter(const std::string& line, size_t wheel) { return wheel < line.size() ? line[wheel] : ' '; }

DishTables dishTables(size_t lines) {
    DishTables tables;
    for (auto* list : {&tables.azimuth, &tables.tilt}) {
        for (std::vector<float>& angles : *list) angles.assign(lines, 0.0f);
    }
    // The fixed seed gives the same angles on each run, provided the order of the draws below
    // stays as it is.
    platform::srand(37);
    for (size_t i = 0; i < lines; ++i) {
        const size_t k = i % 2;
        const size_t j = (i + 1) % lines;
        const auto r1 = static_cast<float>(platform::rand());
        // Dish k gets one angle for lines i and i + 1, so it rests during that step while the
        // other dish moves. With an even number of lines the two take turns all the way round.
        tables.azimuth[k][i] = tables.azimuth[k][j] = r1 * 0.00019175345f;
        const float r2 = static_cast<float>(platform::rand()) * 0.00003051851f;
        tables.tilt[k][i] = tables.tilt[k][j] = (r2 - 0.5f + r2 - 0.5f) * 1.0367256f;
    }
    return tables;
}
