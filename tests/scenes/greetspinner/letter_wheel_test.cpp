// The greetings spinner's letters: character set and atlas, lines and their padding, line choice,
// the wheels' turn and the dishes' tables.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "scenes/greetspinner/letter_wheel.h"

namespace {

// Checks the steps that take a greeting from text to turning wheels, one step at a time.
// selectLines picks the current and the next line, paddedLine places a line with blanks, and
// wheelIndex maps a character to its position in the set. wheelAngle turns a wheel from one such
// position to another, and wheelMatrix sets the wheels out in a row. The same index also selects
// the atlas cell, so the order of the set ties picture and angle together.
constexpr float kTwoPi = 6.2831855f;

// A string of blanks alone has no first other character, so its whole size counts; an empty string
// gives 0.
size_t leadingBlanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '); }

TEST(LetterWheelTest, TheSetHas48CharactersAndTheAtlasSevenCellsARow) {
    EXPECT_EQ(kWheelCharacters.size(), 48u);
    EXPECT_EQ(kWheelCharacters[kBlankIndex], ' ');
    EXPECT_EQ(kWheelCharacters.back(), '\\');
    // The root of 48 rounds down to 6, and 6 x 6 cells are too few, so a row gets 7. The side is
    // then 7 x 1024 = 7168 pixels.
    const AtlasGeometry atlas = atlasGeometry(48, 1024);
    EXPECT_EQ(atlas.root, 6);
    EXPECT_EQ(atlas.perRow, 7);
    EXPECT_EQ(atlas.side, 7168);
    EXPECT_EQ(atlasGeometry(49, 1024).perRow, 7) << "a square count needs no extra column";
    EXPECT_EQ(atlasGeometry(48, 64).side, 448);
    // The blank: column 37 mod 7 = 2, row 5.
    const glm::vec4 blank = atlasCell(kBlankIndex, 7);
    EXPECT_FLOAT_EQ(blank.x, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(blank.y, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ(blank.z - blank.x, 0.95f / 7.0f);
    const std::array<float, 24> faces = cellFaceTexcoords(blank);
    EXPECT_FLOAT_EQ(faces[2], blank.z);
    EXPECT_FLOAT_EQ(faces[23], blank.w);
}

TEST(LetterWheelTest, LinesUseOnlyTheSetAfterUpperCasingAndTheLongestIs25) {
    const auto& lines = greetLines();
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(longestLine(lines), 25u);
    EXPECT_EQ(lines[1], "Awaiting signal");
    EXPECT_EQ(lines[5], lines[7]);
    std::set<std::string> groups;
    for (size_t j = 8; j <= 24; ++j) {
        EXPECT_GE(lines[j].size(), 3u) << j;
        EXPECT_LE(lines[j].size(), 13u) << j;
        groups.insert(lines[j]);
    }
    EXPECT_EQ(groups.size(), 17u);
    for (const std::string& line : lines) {
        for (const char c : line) {
            EXPECT_NE(kWheelCharacters.find(static_cast<char>(std::toupper(c))), std::string_view::npos) << line;
        }
    }
}

TEST(LetterWheelTest, PaddingPlacesEachLineWithBlanksOnBothSides) {
    const auto& lines = greetLines();
    EXPECT_EQ(leadingBlanks(paddedLine(lines, 1, 25)), 6u);
    EXPECT_EQ(leadingBlanks(paddedLine(lines, 5, 25)), 8u);
    EXPECT_EQ(leadingBlanks(paddedLine(lines, 6, 25)), 9u);
    EXPECT_EQ(leadingBlanks(paddedLine(lines, 7, 25)), 10u);
    EXPECT_EQ(paddedLine(lines, 0, 25), "   ");
    EXPECT_EQ(paddedLine(lines, 25, 25).size(), 202u + 25u);
    for (size_t j = 1; j < 25; ++j) {
        const std::string padded = paddedLine(lines, j, 25);
        EXPECT_GE(leadingBlanks(padded), 2u) << j;
        EXPECT_LE(padded.size(), 23u) << j;
    }
}

TEST(LetterWheelTest, ALineThreeShorterThanTheLongestGetsTwoBlanksInsteadOfDividingByZero) {
    const std::vector<std::string> lines{std::string(10, 'A'), std::string(7, 'B')};
    EXPECT_EQ(paddedLine(lines, 1, 10), "  " + lines[1]);
}

TEST(LetterWheelTest, CharactersOutsideTheSetShowAsTheBlank) {
    EXPECT_EQ(wheelCharacter('a'), 'A');
    EXPECT_EQ(wheelCharacter('7'), '7');
    EXPECT_EQ(wheelCharacter('\\'), '\\');
    // 0xE9 is negative where char is signed, so the lookup must cope with such bytes as well as
    // with plain ASCII outside the set.
    for (const char c : {'#', '%', '\t', '~', static_cast<char>(0xE9)}) {
        EXPECT_EQ(wheelCharacter(c), ' ') << static_cast<int>(c);
        EXPECT_EQ(wheelIndex(c), kBlankIndex) << static_cast<int>(c);
    }
    EXPECT_EQ(wheelIndex('k'), wheelIndex('K'));
}

TEST(LetterWheelTest, TheGroupTrackPicksALineModuloTheCountOnUnsignedValues) {
    EXPECT_EQ(selectLines(27.9f, 26).index, 1u);
    EXPECT_EQ(selectLines(27.9f, 26).next, 2u);
    // -1 wraps to the largest 64-bit unsigned value, and 18446744073709551615 mod 26 is 15. A
    // 32-bit conversion would give 21 instead.
    EXPECT_EQ(selectLines(-1.0f, 26).index, 15u);
    EXPECT_EQ(selectLines(-1.0f, 26).next, 16u);
    EXPECT_EQ(selectLines(25.0f, 26).next, 0u);
    EXPECT_EQ(selectLines(NAN, 26).index, 0u);
}

// Both limits are exclusive: exactly 0.01 or 0.99 already counts as moving.
TEST(LetterWheelTest, LampsRestNearTheEndsOfAMove) {
    EXPECT_TRUE(wheelsResting(0.005f));
    EXPECT_TRUE(wheelsResting(0.995f));
    EXPECT_FALSE(wheelsResting(0.01f));
    EXPECT_FALSE(wheelsResting(0.99f));
}

TEST(LetterWheelTest, WheelsTurnFromTheCurrentCharacterToTheNext) {
    const uint64_t a = wheelIndex('A');
    const uint64_t b = wheelIndex('B');
    // A position is worth 1/48 of a turn. The fourth argument blends from the first character to
    // the second, and the fifth adds an angle in degrees, so 90 is a quarter turn.
    EXPECT_FLOAT_EQ(wheelAngle(3, a, b, 0.0f, 0.0f), static_cast<float>(a) * kTwoPi / 48.0f);
    EXPECT_FLOAT_EQ(wheelAngle(3, a, b, 1.0f, 0.0f), static_cast<float>(b) * kTwoPi / 48.0f);
    EXPECT_NEAR(wheelAngle(3, a, b, 0.0f, 90.0f) - wheelAngle(3, a, b, 0.0f, 0.0f), kTwoPi / 4.0f, 1e-5f);
    // An unchanged blank: two turns on wheel 0, one on wheel 1.
    const float blank = static_cast<float>(kBlankIndex) * kTwoPi / 48.0f;
    EXPECT_NEAR(wheelAngle(0, kBlankIndex, kBlankIndex, 1.0f, 0.0f) - blank, 2.0f * kTwoPi, 1e-4f);
    EXPECT_NEAR(wheelAngle(1, kBlankIndex, kBlankIndex, 1.0f, 0.0f) - blank, kTwoPi, 1e-4f);
}

TEST(LetterWheelTest, WheelCopiesStandSpacedAroundTheOrigin) {
    // The row is centred on wheel 12 of 25, so wheel 0 stands 12 spacings to the left: -12 x 1.05
    // = -12.6.
    EXPECT_NEAR(wheelMatrix(0, 25, 1.05f, 0.0f)[3].x, -12.6f, 1e-5f);
    EXPECT_NEAR(wheelMatrix(1, 25, 1.05f, 0.0f)[3].x, -11.55f, 1e-5f);
    EXPECT_NEAR(wheelMatrix(24, 25, 1.05f, 0.0f)[3].x, 12.6f, 1e-5f);
    // A letter cube on the rim: cube 12, a quarter turn about x, lies at y = -R.
    const glm::vec4 rim = letterMatrix(12, 7.5f)[3];
    EXPECT_NEAR(rim.y, -7.5f, 1e-5f);
    EXPECT_NEAR(rim.z, 0.0f, 1e-5f);
    // Past the end of a line the wheels show blanks, so a line may be shorter than the row.
    EXPECT_EQ(lineCharacter("AB", 5), ' ');
}

TEST(LetterWheelTest, FromOneLineToTheNextOneMountAndOneDishKeepTheirAngle) {
    const DishTables tables = dishTables(26);
    ASSERT_EQ(tables.azimuth[0].size(), 26u);
    const DishTables again = dishTables(26);
    EXPECT_EQ(tables.azimuth[1], again.azimuth[1]) << "seeded: the same every time";
    // Line 7 to 8: list 1 keeps, list 0 turns.
    EXPECT_EQ(tables.azimuth[1][7], tables.azimuth[1][8]);
    EXPECT_EQ(tables.tilt[1][7], tables.tilt[1][8]);
    EXPECT_NE(tables.azimuth[0][7], tables.azimuth[0][8]);
    for (const auto& list : tables.tilt) {
        for (const float tilt : list) EXPECT_LE(std::fabs(tilt), 1.0367256f);
    }
}

}  // namespace
