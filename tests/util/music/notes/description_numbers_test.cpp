/*
 * Pins down how numbers are picked out of descriptive text: leading blanks are skipped, the number
 * at the front is read and whatever follows it is ignored. The scanning functions return an empty
 * optional when there is no usable number, while string_to_double throws the standard exceptions
 * instead. Tables of text and expected value cover the edge cases.
 */
#include "util/music/notes/description_numbers.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(DescriptionNumbers, IntegersAreDecimalOrHexadecimal) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // A leading zero does not mean octal, so "08" is 8. "0x" without digits still yields its zero.
    // A value beyond 32 bits gives no value instead of being clamped, while the smallest int32_t
    // is accepted.
    for (const Case& c : {Case{"8", 8}, Case{"08", 8}, Case{"  -12 beats", -12}, Case{"+3", 3}, Case{"0x1F", 31},
                          Case{"0x", 0}, Case{"0", 0}, Case{"16t", 16}, Case{"four", std::nullopt},
                          Case{"-", std::nullopt}, Case{"", std::nullopt}, Case{"99999999999", std::nullopt},
                          Case{"-2147483648", INT32_MIN}}) {
        EXPECT_EQ(scan_integer(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(DescriptionNumbers, DecimalsAreFiniteNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // "nan" and "inf" are refused although a double can hold them, and so is "1e999", which
    // overflows a double.
    for (const Case& c : {Case{"0.5", 0.5}, Case{" 50 percent", 50.0}, Case{"+1e2", 100.0}, Case{"-.25", -0.25},
                          Case{"abc", std::nullopt}, Case{"nan", std::nullopt}, Case{"inf", std::nullopt},
                          Case{"1e999", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(scan_decimal(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_TRUE(is_blank(" \t\n"));
    EXPECT_FALSE(is_blank(" 1"));
}

TEST(DescriptionNumbers, DenominatorSuffixMarksTriplets) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
        bool triplet;
    };
    // The suffix counts in either case and after a blank, and other letters are ignored. Without a
    // leading number, as in "t8", there is neither a value nor a triplet.
    for (const Case& c : {Case{"8", 8, false}, Case{"8t", 8, true}, Case{"8T", 8, true}, Case{"8 triplet", 8, true},
                          Case{"8x", 8, false}, Case{"08t", 8, true}, Case{"t8", std::nullopt, false}}) {
        const Denominator denominator = scan_denominator(c.text);
        EXPECT_EQ(denominator.value, c.value) << c.text;
        EXPECT_EQ(denominator.triplet, c.triplet) << c.text;
    }
}

TEST(DescriptionNumbers, StringToDoubleThrowsTheStandardMessages) {
    EXPECT_EQ(string_to_double(" 0.5x"), 0.5);
    try {
        string_to_double("fast");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid stod argument");
    }
    try {
        string_to_double("1e999");
        // FAIL leaves the test by returning, so the handler below cannot mistake it for the
        // expected exception.
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stod argument out of range");
    }
}

}  // namespace
