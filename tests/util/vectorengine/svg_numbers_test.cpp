/*
 * Pins down how number lists, leading numbers and hex colours are read from attribute text. Their
 * failures differ: parseFloatList throws standard exceptions, while the other two return an empty
 * result for the caller to handle.
 */
#include "util/vectorengine/svg_numbers.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using Vectors::parseFloatList;

// A sign or a second dot starts a new number without a separator, so "0.5.5" is 0.5 and 0.5.
// Letters after a number are dropped, and a value too small for a float becomes 0, where plain
// std::stof may throw.
TEST(ParseFloatList, ReadsNumbersAsSvgWritesThem) {
    const struct {
        const char* text;
        std::vector<float> values;
    } cases[] = {
        {"", {}},
        {"  ,, ", {}},
        {"1 2,3", {1, 2, 3}},
        {"10-5", {10, -5}},
        {"0.5.5", {0.5f, 0.5f}},
        {"-1e2+3E-1", {-100, 0.3f}},
        {"10px 3", {10, 3}},
        {"\t7\n8\r9", {7, 8, 9}},
        {"5. .5", {5, 0.5f}},
        {"+4", {4}},
        {"1e", {1}},
        {"1e-50", {0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseFloatList(c.text), c.values) << c.text;
    }
}

TEST(ParseFloatList, RefusesPiecesThatAreNoNumbers) {
    for (const char* text : {"x", "1 x", "--5", ".", "-", "1,e5", "inf", "nan"}) {
        try {
            parseFloatList(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            // The wording is checked as well, since the standard library's own text varies between
            // implementations.
            EXPECT_STREQ(error.what(), "invalid stof argument") << text;
        }
    }
    for (const char* text : {"1e39", "-4e38", "1e99999"}) {
        try {
            parseFloatList(text);
            ADD_FAILURE() << text;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "stof argument out of range") << text;
        }
    }
}

TEST(ReadLeadingNumber, ReadsLikeScanfFloat) {
    EXPECT_EQ(Vectors::readLeadingNumber("800px"), 800.0f);
    EXPECT_EQ(Vectors::readLeadingNumber("100%"), 100.0f);
    EXPECT_EQ(Vectors::readLeadingNumber("  2.5"), 2.5f);
    EXPECT_FALSE(Vectors::readLeadingNumber("px"));
    EXPECT_FALSE(Vectors::readLeadingNumber(""));
    EXPECT_FALSE(Vectors::readLeadingNumber("1e40"));
}

// Digits are taken as one plain number: "#fff" is not widened to six digits, and of more than
// eight only the last eight count.
TEST(ReadHexColour, ReadsHashAndHexDigits) {
    EXPECT_EQ(Vectors::readHexColour("#ff0000"), 0xFF0000u);
    EXPECT_EQ(Vectors::readHexColour("#fff"), 0xFFFu);
    EXPECT_EQ(Vectors::readHexColour("#0x10"), 0x10u);
    EXPECT_EQ(Vectors::readHexColour("#12345678ab"), 0x345678ABu);
    EXPECT_EQ(Vectors::readHexColour("#12zz"), 0x12u);
    EXPECT_FALSE(Vectors::readHexColour("red"));
    EXPECT_FALSE(Vectors::readHexColour("#"));
    EXPECT_FALSE(Vectors::readHexColour("#xyz"));
    EXPECT_FALSE(Vectors::readHexColour(" #ff0000"));
}

}  // namespace
