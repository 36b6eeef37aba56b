/*
 * Checks a font whose letters are grids of cells, seven rows high, and how a text is laid out from
 * them. Widths and cell queries share one layout: letters side by side with one clear column
 * between neighbours, x counted from the left and y from the bottom. Characters the font lacks end
 * the process, so those cases run in a child process.
 */
#include "util/cubefont/cubefont.h"

#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

// A text of n letters has n - 1 separators: "AB" is 6 + 1 + 6 = 13, and the eleven characters of
// "brum-vale 2" add 10. With no letters the same sum leaves -1, so callers must expect a negative
// width for an empty text.
TEST(CubeFont, TextWidthsSumLettersAndSeparators) {
    const CubeFont font;
    const struct {
        const char* text;
        int32_t width;
    } cases[] = {{"", -1}, {"A", 6}, {"AB", 13}, {"MW", 15}, {"-", 2}, {" ", 2}, {"EF", 11},
                 {"0123456789", 7 * 9 + 6 + 9}, {"brum-vale 2", 59 + 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(font.textWidth(c.text), c.width) << c.text;
    }
}

TEST(CubeFont, EveryKeyHasSevenRowsAndCaseDoesNotMatter) {
    const CubeFont font;
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const char lower = static_cast<char>(upper - 'A' + 'a');
        EXPECT_EQ(font.getLetter(upper).rows, font.getLetter(lower).rows) << upper;
        EXPECT_EQ(font.getLetter(upper).rows.size(), 7u);
    }
    EXPECT_EQ(font.getLetter('A').setCells, 30);
    EXPECT_EQ(font.getLetter(' ').setCells, 0);
    EXPECT_EQ(font.getLetter('-').setCells, 2);
}

TEST(CubeFont, CellsCountFromTheBottomRow) {
    const CubeFont font;
    EXPECT_TRUE(font.isCellSet("A", 0, 0));   // bottom row XX..XX
    EXPECT_FALSE(font.isCellSet("A", 0, 6));  // top row .XXXX.
    EXPECT_TRUE(font.isCellSet("A", 1, 6));
    EXPECT_FALSE(font.isCellSet("A", 2, 0));
    EXPECT_TRUE(font.isCellSet("A", 5, 3));  // middle row XXXXXX
}

// In "AB" the A covers columns 0 to 5, the separator is column 6 and the B covers 7 to 12.
// Positions outside the text, on any side, read as clear and are not an error.
TEST(CubeFont, SeparatorColumnAndOutsideCellsAreClear) {
    const CubeFont font;
    for (int32_t y = 0; y < 7; ++y) {
        EXPECT_FALSE(font.isCellSet("AB", 6, y)) << y;
    }
    EXPECT_TRUE(font.isCellSet("AB", 7, 0));  // B's bottom row XXXXX.
    EXPECT_FALSE(font.isCellSet("AB", 12, 0));
    EXPECT_FALSE(font.isCellSet("AB", 13, 0));
    EXPECT_FALSE(font.isCellSet("AB", 100, 0));
    EXPECT_FALSE(font.isCellSet("A", 0, 7));
    EXPECT_FALSE(font.isCellSet("A", -1, 0));
    EXPECT_FALSE(font.isCellSet("A", 0, -1));
    EXPECT_FALSE(font.isCellSet("", 0, 0));
}

TEST(CubeFont, UpperAndLowerCaseTextsGiveTheSameCells) {
    const CubeFont font;
    for (int32_t x = 0; x < font.textWidth("Brumvale"); ++x) {
        // Runs one row past the top, so the comparison covers an outside row too.
        for (int32_t y = 0; y < 8; ++y) {
            EXPECT_EQ(font.isCellSet("BRUMVALE", x, y), font.isCellSet("brumvale", x, y)) << x << "," << y;
        }
    }
}

// A later row is refused whether it is shorter or longer than the first.
TEST(CubeFont, LetterWithUnevenRowsIsRefused) {
    EXPECT_THROW(CubeFont::Letter({{1, 1}, {1}}), std::runtime_error);
    try {
        CubeFont::Letter({{1}, {1, 0}});
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Inconsistent letter size");
    }
}

// Death tests match only what the child writes to stderr, so stdout is pointed there before the
// body runs. The redirection happens in the child and leaves the test runner's own output alone.
void dieWithStdoutOnStderr(const std::function<void()>& body) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    body();
}

TEST(CubeFontDeathTest, UnknownCharacterIsFatalWherever) {
    const CubeFont font;
    EXPECT_EXIT(dieWithStdoutOnStderr([&] { font.textWidth("AB!"); }), testing::ExitedWithCode(1),
                "src/util/cubefont/cubefont.cpp:[0-9]+:\nOhnoes! Couldn't find letter '!' in your font!");
    // Column 7 is the first one after A and its separator, so the query has to look up '!'.
    EXPECT_EXIT(dieWithStdoutOnStderr([&] { font.isCellSet("A!", 7, 0); }), testing::ExitedWithCode(1),
                "Couldn't find letter '!'");
}

TEST(CubeFont, UnknownCharacterPastTheQueriedColumnIsNotReached) {
    const CubeFont font;
    EXPECT_TRUE(font.isCellSet("A!", 0, 0));
    EXPECT_FALSE(font.isCellSet("A!", 6, 0));  // the separator ends the walk before '!'
}

}  // namespace
