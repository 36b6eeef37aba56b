/*
 * Calls the text layout arithmetic directly, without a GL context or a font, and compares the
 * results with numbers worked out by hand. The path runs from scaling and printf formatting
 * through the passes of a styled text to line splitting, block height and vertical alignment. The
 * tests share no state and can run in any order.
 */
#include "util/text/text_layout.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// FormatTextV takes a va_list, so this wrapper turns ordinary arguments into one. The result is
// held in a string so that va_end runs before the return.
std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return text;
}

// The virtual width is 1280, so 1920 / 1280 = 1.5.
TEST(TextLayout, ScalesTheVirtualWidthToTheArea) {
    EXPECT_FLOAT_EQ(TextScale(1920), 1.5f);
    EXPECT_FLOAT_EQ(TextScale(640), 0.5f);
    EXPECT_FLOAT_EQ(TextScale(1), 1.0f / 1280.0f);
}

TEST(TextLayout, FormatsPrintfStyleAndCutsAt255Characters) {
    EXPECT_EQ(Format("Frame %d of %s", 7, "intro"), "Frame 7 of intro");
    // The width 5 counts the padding: "3.14" has four characters and gets one leading space.
    EXPECT_EQ(Format("%5.2f%%", 3.14159), " 3.14%");
    const std::string long_text(300, 'x');
    const std::string cut = Format("%s", long_text.c_str());
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut, long_text.substr(0, 255));
    // Exactly 255 characters is the longest text that passes uncut.
    EXPECT_EQ(Format("%s", std::string(255, 'y').c_str()).size(), 255u);
    EXPECT_EQ(Format(""), "");
}

TEST(TextLayout, StyledTextDrawsTheTextFirstAndTheOffsetCopyOverIt) {
    TextStyle style;
    style.x = 0.1f;
    style.y = 0.2f;
    style.xScale = 2.0f;
    style.textR = 1.0f;
    style.textG = 0.5f;
    style.textB = 0.25f;
    style.shadowR = 0.1f;
    style.alpha = 0.75f;
    style.shadowOffset = 2.0f;
    const auto passes = StyledTextPasses(style, 1920, 1080);
    ASSERT_EQ(passes.size(), 2u);
    const TextPass& text = passes[0];
    const TextPass& shadow = passes[1];
    EXPECT_FLOAT_EQ(text.translation.x, 192.0f);
    EXPECT_FLOAT_EQ(text.translation.y, 216.0f);
    // The offset is in hundredths of the area's height on both axes: 2 * 0.01 * 1080 = 21.6. Using
    // the width for x would give 38.4 and a slanted copy.
    EXPECT_NEAR(shadow.translation.x - text.translation.x, 21.6f, 1e-3f);
    EXPECT_NEAR(shadow.translation.y - text.translation.y, 21.6f, 1e-3f);
    // The area scale is 1920 / 1280 = 1.5; xScale doubles x only.
    EXPECT_EQ(text.scale, glm::vec3(3.0f, 1.5f, 1.5f));
    EXPECT_EQ(shadow.scale, text.scale);
    EXPECT_EQ(text.color, glm::vec4(1.0f, 0.5f, 0.25f, 0.75f));
    // The copy has its own colour but shares the text's alpha.
    EXPECT_EQ(shadow.color, glm::vec4(0.1f, 0.0f, 0.0f, 0.75f));

    // A zero offset drops the second pass, so the same text isn't drawn twice.
    style.shadowOffset = 0.0f;
    const auto plain = StyledTextPasses(style, 1920, 1080);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].color, text.color);
}

TEST(TextLayout, SplitsOffTheFirstLineAndCountsLineFeeds) {
    EXPECT_EQ(CountNewlines("one"), 0);
    EXPECT_EQ(CountNewlines("one\ntwo\nthree"), 2);
    EXPECT_EQ(FirstLine("one\ntwo"), "one");
    EXPECT_EQ(FirstLine("single"), "single");
    EXPECT_EQ(FirstLine("\nafter"), "");
}

// The first line feed adds nothing; further ones add half a line, scaled by the last argument.
// Four line feeds give 100 + 3 * 0.5 * 40 * 1.5 = 190. The measured 100 itself is not scaled.
TEST(TextLayout, BlockHeightAddsHalfALinePerFurtherLineFeed) {
    const struct {
        int32_t newlines;
        float expected;
    } cases[] = {{0, 100.0f}, {1, 100.0f}, {2, 100.0f + 0.5f * 40.0f * 1.5f}, {4, 100.0f + 3.0f * 0.5f * 40.0f * 1.5f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(LayoutBlockHeight({c.newlines, 40.0f, 100.0f}, 1.5f), c.expected) << c.newlines;
    }
}

TEST(TextLayout, VerticalAlignmentPlacesTheFirstBaseline) {
    // One line 40 units high in a box of half of a 720-unit-high area.
    const LayoutMetrics oneLine{0, 40.0f, 40.0f};
    // Kind 0 leaves the line's height below the box top: 720 * 0.5 - 40 = 320. Kind 1 halves that
    // to 160 and kind 2 stays at the anchor.
    EXPECT_FLOAT_EQ(*LayoutVerticalShift(0, oneLine, 1.0f, 0.5f, 720.0f), 360.0f - 40.0f);
    EXPECT_FLOAT_EQ(*LayoutVerticalShift(1, oneLine, 1.0f, 0.5f, 720.0f), (360.0f - 40.0f) * 0.5f);
    EXPECT_FLOAT_EQ(*LayoutVerticalShift(2, oneLine, 1.0f, 0.5f, 720.0f), 0.0f);
    // Three lines: the block less one line lies above the anchor.
    const LayoutMetrics threeLines{2, 40.0f, 130.0f};
    const float block = 130.0f + 0.5f * 40.0f;
    // Two line feeds make the block 130 + 20 = 150 high, so the shift is 110, whatever the box
    // height.
    EXPECT_FLOAT_EQ(*LayoutVerticalShift(3, threeLines, 1.0f, 0.5f, 720.0f), block - 40.0f);
    // Kinds outside 0 to 3 give an empty optional, so callers must check before they dereference.
    EXPECT_FALSE(LayoutVerticalShift(4, oneLine, 1.0f, 0.5f, 720.0f).has_value());
    EXPECT_FALSE(LayoutVerticalShift(-1, oneLine, 1.0f, 0.5f, 720.0f).has_value());
}

}  // namespace
